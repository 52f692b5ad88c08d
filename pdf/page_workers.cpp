#include "pdf/page_workers.h"

#include <algorithm>
#include <system_error>

#include "pdf/compression_stream.h"

namespace quillamy {

TPageWorkers::TPageWorkers(int Threads, int Backlog) : FBacklog(std::max(Backlog, 1)) {
  try {
    FThreads.emplace_back([this] { RunLane(); });
    FThreads.emplace_back([this] { RunPool(); });
  } catch (...) {
    // A thread that could not start: the ones that did are stopped before the error goes on.
    {
      std::lock_guard<std::mutex> G(FLock);
      FStopping = true;
    }
    FLaneWork.notify_all();
    FPoolWork.notify_all();
    for (std::thread& T : FThreads) T.join();
    throw;
  }
  // The rest of the pool only shares the work out: the threads the system gives are enough.
  try {
    for (int I = 2; I < Threads; ++I) FThreads.emplace_back([this] { RunPool(); });
  } catch (const std::system_error&) {
  }
}

TPageWorkers::~TPageWorkers() {
  {
    // Jobs not begun are dropped: only an abandoned generation gets here without Wait.
    std::unique_lock<std::mutex> G(FLock);
    FOrdered.clear();
    FPool.clear();
    FIdle.wait(G, [this] { return FOrdered.empty() && FPool.empty() && FBusy == 0; });
    FStopping = true;
  }
  FLaneWork.notify_all();
  FPoolWork.notify_all();
  for (std::thread& T : FThreads) T.join();
}

void TPageWorkers::Ordered(std::function<void()> Job) {
  {
    std::unique_lock<std::mutex> G(FLock);
    FRoom.wait(G, [this] { return FError || static_cast<int>(FOrdered.size()) < FBacklog; });
    // A page that failed ends the generation at the next page handed over.
    if (FError) std::rethrow_exception(FError);
    FOrdered.push_back(std::move(Job));
  }
  FLaneWork.notify_one();
}

void TPageWorkers::Parallel(std::function<void(TDeflater&)> Job) {
  {
    std::lock_guard<std::mutex> G(FLock);
    FPool.push_back(std::move(Job));
  }
  FPoolWork.notify_one();
}

void TPageWorkers::Wait() {
  std::exception_ptr Error;
  {
    std::unique_lock<std::mutex> G(FLock);
    FIdle.wait(G, [this] { return FOrdered.empty() && FPool.empty() && FBusy == 0; });
    Error = FError;
  }
  if (Error) std::rethrow_exception(Error);
}

void TPageWorkers::Stop() {
  {
    std::lock_guard<std::mutex> G(FLock);
    FStopping = true;
  }
  FLaneWork.notify_all();
  FPoolWork.notify_all();
}

void TPageWorkers::RunKeepingFirstError(const std::function<void()>& Job) {
  {
    std::lock_guard<std::mutex> G(FLock);
    if (FError) return;
  }
  try {
    Job();
  } catch (...) {
    {
      std::lock_guard<std::mutex> G(FLock);
      if (!FError) FError = std::current_exception();
    }
    FRoom.notify_all();
  }
}

void TPageWorkers::RunLane() {
  for (;;) {
    std::function<void()> Job;
    {
      std::unique_lock<std::mutex> G(FLock);
      FLaneWork.wait(G, [this] { return FStopping || !FOrdered.empty(); });
      if (FOrdered.empty()) return;
      Job = std::move(FOrdered.front());
      FOrdered.pop_front();
      ++FBusy;
    }
    FRoom.notify_all();
    RunKeepingFirstError(Job);
    Job = nullptr;  // what the job holds goes before the job counts as done
    {
      std::lock_guard<std::mutex> G(FLock);
      --FBusy;
    }
    FIdle.notify_all();
  }
}

void TPageWorkers::RunPool() {
  // Made on the first job: a pool thread that never deflates costs no compressor.
  std::unique_ptr<TDeflater> Deflater;
  for (;;) {
    std::function<void(TDeflater&)> Job;
    {
      std::unique_lock<std::mutex> G(FLock);
      FPoolWork.wait(G, [this] { return FStopping || !FPool.empty(); });
      if (FPool.empty()) return;
      Job = std::move(FPool.front());
      FPool.pop_front();
      ++FBusy;
    }
    RunKeepingFirstError([&] {
      if (!Deflater) Deflater = std::make_unique<TDeflater>(dlDefault);
      Job(*Deflater);
    });
    Job = nullptr;
    {
      std::lock_guard<std::mutex> G(FLock);
      --FBusy;
    }
    FIdle.notify_all();
  }
}

}  // namespace quillamy
