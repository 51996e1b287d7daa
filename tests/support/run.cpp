// Runs the contrail program as a child process for end-to-end tests.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/support.h"

extern char** environ;

// posix_spawn takes non-const char pointers, so the program path and copies of the arguments
// supply writable buffers that outlive the spawn. The binary's path becomes argv[0].
pid_t StartContrail(const std::vector<std::string>& args, int* errFd) {
  std::vector<char*> argv;
  std::string program = CONTRAIL_BINARY;
  argv.push_back(program.data());
  std::vector<std::string> copies = args;
  for (auto& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);

  int pipeFd[2];
  if (pipe(pipeFd) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard error becomes the pipe's writing end. The reading end is closed in the
  // child so that it holds no copy of it.
  posix_spawn_file_actions_adddup2(&actions, pipeFd[1], 2);
  posix_spawn_file_actions_addclose(&actions, pipeFd[0]);
  pid_t pid;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent drops its writing end so that reads reach end of file once the child exits.
  close(pipeFd[1]);
  if (rc != 0) {
    close(pipeFd[0]);
    return -1;
  }
  *errFd = pipeFd[0];
  return pid;
}

int RunContrail(const std::vector<std::string>& args, std::string* err) {
  int errFd;
  const pid_t pid = StartContrail(args, &errFd);
  if (pid < 0) return -1;
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(errFd, buffer, sizeof buffer)) > 0) text.append(buffer, size_t(n));
  close(errFd);
  int status = 0;
  waitpid(pid, &status, 0);
  if (err) *err = text;
  // A child ended by a signal reports 128 plus the signal number, as shells do.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
