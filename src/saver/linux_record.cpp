// Recording for `--record FILE`: the frames go as raw RGB through a pipe into ffmpeg,
// which makes an H.264 .mp4 (yuv420p, sides padded to even) or a .gif with a palette made
// for the clip. ffmpeg is started directly with an argument vector, never through a
// shell, so nothing in the file name is interpreted.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "saver/record.h"

extern char** environ;

// --- recorder state ----------------------------------------------------------------------------
// Started on the window thread before the render thread exists; frames arrive on the render
// thread; finished on the window thread after the render thread has ended.
struct RecorderState {
  pid_t child = -1;
  int pipe = -1;  // write end, -1 when not recording
  int width = 0, height = 0;
  bool broken = false;  // ffmpeg stopped reading
  std::string path;
};
static RecorderState rec;

static bool EndsWith(const char* text, const char* suffix) {
  size_t length = strlen(text), suffixLength = strlen(suffix);
  return length >= suffixLength && strcmp(text + length - suffixLength, suffix) == 0;
}

// Whether path can be written, found out before the first frame rather than after the
// whole run: opened for writing (never truncated), and removed again when it was made here.
static bool CanWrite(const char* path, char* error, int errorSize) {
  struct stat before;
  const bool existed = stat(path, &before) == 0;
  const int fd = open(path, O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    snprintf(error, static_cast<size_t>(errorSize), "--record: cannot write \"%s\": %s", path, strerror(errno));
    return false;
  }
  close(fd);
  if (!existed) unlink(path);
  return true;
}

int PfRecordStart(const char* path, int width, int height, char* error, int errorSize) {
  bool gif = EndsWith(path, ".gif");
  if (!gif && !EndsWith(path, ".mp4")) {
    snprintf(error, static_cast<size_t>(errorSize), "--record: \"%s\" must end in .mp4 or .gif",
             path);
    return 0;
  }
  if (!CanWrite(path, error, errorSize)) return 0;
  char size[32];
  snprintf(size, sizeof size, "%dx%d", width, height);
  // "file:" keeps ffmpeg from reading a name that starts with '-' as an option or one
  // with a colon as a protocol.
  std::string output = std::string("file:") + path;
  std::vector<const char*> args = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-y",
                                   "-f", "rawvideo", "-pixel_format", "rgb24",
                                   "-video_size", size, "-framerate", "20", "-i", "pipe:0"};
  if (gif) {
    args.insert(args.end(), {"-vf", "split[a][b];[a]palettegen[p];[b][p]paletteuse"});
  } else {
    args.insert(args.end(), {"-vf", "pad=ceil(iw/2)*2:ceil(ih/2)*2", "-c:v", "libx264",
                             "-pix_fmt", "yuv420p", "-movflags", "+faststart"});
  }
  args.push_back(output.c_str());
  args.push_back(nullptr);

  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    snprintf(error, static_cast<size_t>(errorSize), "cannot record: %s", strerror(errno));
    return 0;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  // ffmpeg gets a clean signal state and a process group of its own: an interrupt at the
  // terminal reaches only us, and we end the recording by closing the pipe.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                            POSIX_SPAWN_SETPGROUP);
  pid_t child;
  int result = posix_spawnp(&child, "ffmpeg", &actions, &attributes,
                            const_cast<char* const*>(args.data()), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(fds[0]);
  if (result != 0) {
    close(fds[1]);
    if (result == ENOENT) {
      snprintf(error, static_cast<size_t>(errorSize),
               "--record needs ffmpeg, which is not installed (apt-get install ffmpeg)");
    } else {
      snprintf(error, static_cast<size_t>(errorSize), "cannot start ffmpeg: %s",
               strerror(result));
    }
    return 0;
  }
  // A reader that goes away must show up as EPIPE, not end the program.
  signal(SIGPIPE, SIG_IGN);
  rec.child = child;
  rec.pipe = fds[1];
  rec.width = width;
  rec.height = height;
  rec.broken = false;
  rec.path = path;
  return 1;
}

int PfRecordFrame(const unsigned char* rgb, int width, int height) {
  if (rec.broken) return 0;
  if (rec.pipe < 0 || width != rec.width || height != rec.height) return 1;
  size_t left = static_cast<size_t>(width) * height * 3;
  const unsigned char* data = rgb;
  while (left > 0) {
    ssize_t written = write(rec.pipe, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      rec.broken = true;
      fprintf(stderr, "contrail: ffmpeg stopped taking frames for %s; the run ends\n", rec.path.c_str());
      return 0;
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
  return 1;
}

int PfRecordFinish() {
  if (rec.child < 0) return 1;
  close(rec.pipe);
  rec.pipe = -1;
  int status = 0;
  while (waitpid(rec.child, &status, 0) < 0 && errno == EINTR) {
  }
  rec.child = -1;
  bool ok = !rec.broken && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!ok) {
    fprintf(stderr, "contrail: ffmpeg could not write %s; the partial file is removed\n", rec.path.c_str());
    unlink(rec.path.c_str());
  }
  return ok ? 1 : 0;
}
