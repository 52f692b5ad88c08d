// The publisher's batches: several documents published side by side by worker processes that
// take them one at a time over a socket and answer each one's status and messages.
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <sstream>
#include <system_error>

#include "app/publish_internal.h"
#include "platform/base/scope_guard.h"

namespace quillamy {

namespace {

// A worker process of a batch: publishes the documents it is given, one after the other,
// until the parent has no more for it. The parent sends a document's index; the worker answers
// with the document's exit status and what it had to say.
struct TWorker {
  pid_t Pid = -1;
  int Fd = -1;                  // a socket: the indexes go one way, the answers the other
  std::optional<size_t> Index;  // the document it is publishing
  std::string Heard;            // an answer not yet complete
};

// One answer of a worker: the status (4 bytes), the length of the messages (8 bytes), then
// the messages.
constexpr size_t AnswerHead = sizeof(int32_t) + sizeof(uint64_t);

// Sends all of Bytes on a worker's socket; false when the other end has gone.
bool SendAll(int Fd, const char* Bytes, size_t Size) {
  while (Size > 0) {
    const ssize_t N = ::send(Fd, Bytes, Size, MSG_NOSIGNAL);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) return false;
    Bytes += N;
    Size -= static_cast<size_t>(N);
  }
  return true;
}

// Why a worker ended in the middle of File, from its wait status: killed from outside (the
// system's out-of-memory killer, a person) is no fault of ours; a crash, or an end without its
// answer, is.
std::string WorkerEnd(const fs::path& File, int How) {
  if (!WIFSIGNALED(How)) return "internal error: " + File.string() + ": its worker ended unexpectedly";
  const int Signal = WTERMSIG(How);
  const std::string Which = "signal " + std::to_string(Signal) + " (" + strsignal(Signal) + ")";
  switch (Signal) {
    case SIGSEGV:
    case SIGBUS:
    case SIGFPE:
    case SIGILL:
    case SIGABRT:
    case SIGTRAP:
    case SIGSYS:
      return "internal error: " + File.string() + ": its worker crashed: " + Which;
    default:
      return File.string() + ": its worker was killed by " + Which;
  }
}

// The worker's side: publishes each index it is sent until the parent closes its end, then
// ends without taking anything apart (the system takes its memory back at once).
[[noreturn]] void ServeAsWorker(int Fd, const std::function<void(size_t, std::ostream&)>& PublishOne,
                                const std::string& Prefix) {
  for (;;) {
    uint64_t Index = 0;
    size_t Have = 0;
    while (Have < sizeof Index) {
      const ssize_t N = ::recv(Fd, reinterpret_cast<char*>(&Index) + Have, sizeof Index - Have, 0);
      if (N < 0 && errno == EINTR) continue;
      if (N <= 0) ::_exit(0);  // no more documents (or no parent to publish them for)
      Have += static_cast<size_t>(N);
    }
    std::ostringstream Said;
    const int32_t Result = AnswerExitStatus(Said, Prefix, [&] { PublishOne(static_cast<size_t>(Index), Said); });
    const std::string Text = Said.str();
    const uint64_t Size = Text.size();
    std::string Answer(AnswerHead, '\0');
    std::memcpy(Answer.data(), &Result, sizeof Result);
    std::memcpy(Answer.data() + sizeof Result, &Size, sizeof Size);
    Answer += Text;
    if (!SendAll(Fd, Answer.data(), Answer.size())) ::_exit(1);  // the parent is gone: nothing to tell
  }
}

}  // namespace

// Publishes the documents of a batch side by side in at most Workers worker processes, each
// taking the next document when it has finished one. Processes rather than threads: each has
// an address space and an allocator of its own, so that the workers neither wait for each
// other's page faults and locks; the system takes a worker's memory back whole when it ends.
// A worker lives for the whole batch, so that what a document warms (the fonts it found and
// read, their measures) serves the next ones instead of being loaded again for each. The
// workers write only their staged files: the caller puts them in place when every one
// succeeded. Messages come out in the order of the inputs; after a failure no further document
// is begun, and the first failing document's message and status are the run's.
void PublishInWorkers(const std::vector<fs::path>& Inputs, int Workers,
                      const std::function<void(size_t, std::ostream&)>& PublishOne, const std::string& Prefix,
                      std::ostream& Err) {
  const size_t Count = Inputs.size();
  std::vector<std::string> Messages(Count);
  std::vector<int> Status(Count, -1);
  std::vector<TWorker> Running;
  size_t Next = 0, Shown = 0;
  bool Failed = false;
  const pid_t Parent = ::getpid();
  Err.flush();
  // Whatever ends the parent ends the workers: their sockets close with it.
  const TScopeGuard CloseAll([&] {
    for (TWorker& W : Running)
      if (W.Fd >= 0) ::close(W.Fd);
  });
  const auto Start = [&] {
    int Pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, Pair) != 0)
      throw std::system_error(errno, std::generic_category(), "cannot start a worker");
    const pid_t Pid = ::fork();
    if (Pid < 0) {
      const int Error = errno;
      ::close(Pair[0]);
      ::close(Pair[1]);
      throw std::system_error(Error, std::generic_category(), "cannot start a worker");
    }
    if (Pid == 0) {
      // A worker outlives no interrupted parent: the signal's clean-up then runs here too.
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (::getppid() != Parent) ::_exit(1);
      // The other workers' sockets are the parent's: a worker that kept them open would keep
      // its siblings waiting for more after the parent closed its end.
      for (const TWorker& W : Running) ::close(W.Fd);
      ::close(Pair[0]);
      ServeAsWorker(Pair[1], PublishOne, Prefix);
    }
    ::close(Pair[1]);
    Running.push_back({Pid, Pair[0], std::nullopt, {}});
  };
  const auto Ended = [&](TWorker& W) {
    ::close(W.Fd);
    W.Fd = -1;
    int How = 0;
    while (::waitpid(W.Pid, &How, 0) < 0 && errno == EINTR) {
    }
    if (!W.Index) return;  // it had nothing to do and was let go
    // It ended in the middle of a document.
    Status[*W.Index] = 1;
    Messages[*W.Index] += Prefix + WorkerEnd(Inputs[*W.Index], How) + "\n";
    Failed = true;
  };
  // Hands W the next document; a worker gone before it began is said as ending during it.
  const auto Give = [&](TWorker& W) {
    const uint64_t Index = Next;
    W.Index = Next++;
    if (!SendAll(W.Fd, reinterpret_cast<const char*>(&Index), sizeof Index)) Ended(W);
  };
  while (true) {
    // Each idle worker takes the next document, or is let go when there is none to give.
    for (TWorker& W : Running) {
      if (W.Index || W.Fd < 0) continue;
      if (Failed || Next == Count) {
        ::shutdown(W.Fd, SHUT_WR);
        continue;
      }
      Give(W);
    }
    while (!Failed && Next < Count && static_cast<int>(Running.size()) < Workers) {
      Start();
      Give(Running.back());
    }
    Running.erase(std::remove_if(Running.begin(), Running.end(), [](const TWorker& W) { return W.Fd < 0; }),
                  Running.end());
    if (Running.empty()) break;
    std::vector<pollfd> Polled;
    for (const TWorker& W : Running) Polled.push_back({W.Fd, POLLIN, 0});
    if (::poll(Polled.data(), Polled.size(), -1) < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "cannot hear the workers");
    }
    for (size_t P = 0; P < Polled.size(); ++P) {
      if (!Polled[P].revents) continue;
      TWorker& W = Running[P];
      char Buffer[4096];
      const ssize_t N = ::recv(W.Fd, Buffer, sizeof Buffer, 0);
      if (N < 0 && errno == EINTR) continue;
      if (N <= 0) {
        Ended(W);  // the end of its answers: the worker has ended, or is about to
        continue;
      }
      W.Heard.append(Buffer, static_cast<size_t>(N));
      if (W.Heard.size() < AnswerHead) continue;
      int32_t Result = 0;
      uint64_t Size = 0;
      std::memcpy(&Result, W.Heard.data(), sizeof Result);
      std::memcpy(&Size, W.Heard.data() + sizeof Result, sizeof Size);
      if (W.Heard.size() < AnswerHead + Size) continue;
      // A worker answers only for the document it was given, so the answer is whole now.
      if (W.Index) {
        Messages[*W.Index] += W.Heard.substr(AnswerHead, static_cast<size_t>(Size));
        Status[*W.Index] = Result >= 0 && Result <= 2 ? Result : 1;
        if (Status[*W.Index] != 0) Failed = true;
      }
      W.Heard.clear();
      W.Index.reset();
    }
    // What the documents said, in their order, as far as every earlier one has published.
    while (Shown < Count && Status[Shown] == 0) Err << Messages[Shown++];
  }
  // After a failure the busy workers were let finish their documents (a converter of theirs
  // ends with them).
  for (; Shown < Count; ++Shown) {
    if (Status[Shown] < 0) continue;
    Err << Messages[Shown];
    if (Status[Shown] != 0) throw TWorkerFailure(Status[Shown]);
  }
}

}  // namespace quillamy
