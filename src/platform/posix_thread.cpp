// Threads on pthreads. A thread's priority is its own nice value (Linux keeps one per
// thread), so lowering the render thread leaves the window thread where it was.
#include <errno.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>

#include "platform/platform.h"

// How far below normal: nice steps, of 40. Enough for a busy render thread to give way
// to the desktop; not so far that it starves on a loaded machine.
static const int kBelowNormalNice = 5;

struct PfThreadRec {
  pthread_t handle;
  void (*entry)(void*);
  void* argument;
  // The kernel's id of the thread, published by the thread itself before PfStartThread
  // returns, so that the priority can be changed at once.
  pid_t tid = 0;
  std::mutex lock;
  std::condition_variable started;
};

static void* ThreadMain(void* data) {
  PfThreadRec* thread = static_cast<PfThreadRec*>(data);
  void (*entry)(void*) = thread->entry;
  void* argument = thread->argument;
  {
    std::lock_guard<std::mutex> guard(thread->lock);
    thread->tid = static_cast<pid_t>(syscall(SYS_gettid));
  }
  thread->started.notify_one();
  entry(argument);
  return nullptr;
}

PfThread PfStartThread(void (*entry)(void*), void* argument) {
  if (!entry) return nullptr;
  PfThreadRec* thread = new PfThreadRec;
  thread->entry = entry;
  thread->argument = argument;
  if (pthread_create(&thread->handle, nullptr, ThreadMain, thread) != 0) {
    delete thread;
    return nullptr;
  }
  std::unique_lock<std::mutex> guard(thread->lock);
  thread->started.wait(guard, [thread] { return thread->tid != 0; });
  return thread;
}

void PfLowerThreadPriority(PfThread thread) {
  if (!thread) return;
  errno = 0;
  int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(thread->tid));
  if (nice == -1 && errno != 0) return;
  nice += kBelowNormalNice;
  if (nice > 19) nice = 19;
  // A thread that has already ended has no priority left to change.
  setpriority(PRIO_PROCESS, static_cast<id_t>(thread->tid), nice);
}

int PfWaitThread(PfThread thread, uint32_t timeoutMs) {
  if (!thread) return 1;
  timespec deadline;
  clock_gettime(CLOCK_REALTIME, &deadline);
  deadline.tv_sec += timeoutMs / 1000;
  deadline.tv_nsec += long(timeoutMs % 1000) * 1000000L;
  if (deadline.tv_nsec >= 1000000000L) deadline.tv_sec += 1, deadline.tv_nsec -= 1000000000L;
  if (pthread_timedjoin_np(thread->handle, nullptr, &deadline) != 0) return 0;
  delete thread;
  return 1;
}
