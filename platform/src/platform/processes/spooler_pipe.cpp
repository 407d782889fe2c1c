#include "platform/processes/spooler_pipe.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// How often the end of a spooler is looked for while it is waited for.
constexpr auto kExitPoll = std::chrono::milliseconds(10);

std::chrono::milliseconds time_left(Clock::time_point deadline) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
}

}  // namespace

SpoolerPipe::SpoolerPipe(const std::string& program, const std::vector<std::string>& args,
                         std::chrono::milliseconds patience)
    : patience_(patience) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  restore_pipe_action_ = ::sigaction(SIGPIPE, &ignore, &saved_pipe_action_) == 0;
  start(program, args);
}

SpoolerPipe::~SpoolerPipe() {
  if (started()) {
    child_.input().reset();
    end_spooler();
  }
  if (restore_pipe_action_) ::sigaction(SIGPIPE, &saved_pipe_action_, nullptr);
}

void SpoolerPipe::start(const std::string& program, const std::vector<std::string>& args) {
  ChildRequest request;
  request.argv = {program};
  request.argv.insert(request.argv.end(), args.begin(), args.end());
  request.input = ChildFile::pipe();
  request.output = ChildFile::null();
  request.error = ChildFile::null();
  request.own_process_group = true;
  child_ = start_child(request);
  if (!child_.started()) {
    errno = child_.error();
    return;
  }
  // Without blocking, so that a spooler that stops reading is noticed while the text waits.
  const int flags = ::fcntl(child_.input().get(), F_GETFL);
  if (flags < 0 || ::fcntl(child_.input().get(), F_SETFL, flags | O_NONBLOCK) != 0) failed_ = true;
}

bool SpoolerPipe::write(std::string_view bytes) {
  if (failed_ || !started()) return false;
  Clock::time_point deadline = Clock::now() + patience_;
  while (!bytes.empty()) {
    const ssize_t n = ::write(child_.input().get(), bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      deadline = Clock::now() + patience_;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      if (wait_until_writable(deadline)) continue;
      stalled_ = true;
    }
    failed_ = true;
    return false;
  }
  return true;
}

bool SpoolerPipe::wait_until_writable(Clock::time_point deadline) const {
  for (;;) {
    const std::chrono::milliseconds left = time_left(deadline);
    if (left.count() <= 0) return false;
    pollfd wanted{child_.input().get(), POLLOUT, 0};
    const int ready = ::poll(&wanted, 1, static_cast<int>(left.count()) + 1);
    if (ready > 0) return true;  // room, or an error that the next write reports
    if (ready < 0 && errno != EINTR) return false;
  }
}

bool SpoolerPipe::wait_for_exit(Clock::time_point deadline) {
  for (;;) {
    if (const auto code = child_.ended()) return *code == 0;
    if (time_left(deadline).count() <= 0) break;
    std::this_thread::sleep_for(kExitPoll);
  }
  child_.end_group();
  return false;
}

bool SpoolerPipe::end_spooler() {
  // A spooler that stopped taking its input has had its patience already.
  const Clock::time_point deadline = stalled_ ? Clock::now() : Clock::now() + patience_;
  return wait_for_exit(deadline);
}

bool SpoolerPipe::finish() {
  if (!started()) return false;
  const bool closed = child_.input().close();
  const bool exited = end_spooler();
  child_ = Child();
  return !failed_ && closed && exited;
}

}  // namespace platform
