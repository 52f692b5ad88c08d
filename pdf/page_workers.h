// TPageWorkers: the threads that finish the pages of one PDF generation while the caller
// draws the next ones. Finishing a page touches what the whole document shares (fonts and the
// widths they settle, images, object numbers), and the file must come out the same whatever
// the timing, so that work runs one page at a time in page order on one lane; what can be
// done apart (converting a page ahead of its turn, deflating its content) runs on a pool
// beside it.
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace quillamy {

class TDeflater;

class TPageWorkers {
 public:
  // Threads >= 2: one ordered lane and Threads - 1 pool threads. Backlog: how many ordered
  // jobs may wait before Ordered blocks the caller (each holds a page's drawing). A pool
  // thread past the first that the system cannot start is done without; when the lane or the
  // first pool thread cannot start, the ones started end and the system's error goes on.
  TPageWorkers(int Threads, int Backlog);
  // Waits for every job; an error not yet raised by Wait is dropped.
  ~TPageWorkers();
  TPageWorkers(const TPageWorkers&) = delete;
  TPageWorkers& operator=(const TPageWorkers&) = delete;

  // Runs Job after every ordered job submitted before it, one at a time. Raises the error of
  // a job that failed instead of taking more work.
  void Ordered(std::function<void()> Job);
  // Runs Job on a pool thread, with that thread's own deflater. May be called from a job.
  void Parallel(std::function<void(TDeflater&)> Job);
  // Waits until every job submitted so far has finished, then raises the first error a job
  // raised (jobs after a failure are skipped).
  void Wait();
  // Lets the threads end once the jobs submitted so far are done, without waiting for them:
  // a thread takes a while to end, and it can do so while the caller goes on. No job may be
  // submitted afterwards; the destructor only joins the threads then.
  void Stop();

 private:
  void RunLane();
  void RunPool();
  // Runs Job, keeping its error; nothing runs once a job has failed.
  void RunKeepingFirstError(const std::function<void()>& Job);

  std::mutex FLock;
  std::condition_variable FLaneWork, FPoolWork, FIdle, FRoom;
  std::deque<std::function<void()>> FOrdered;
  std::deque<std::function<void(TDeflater&)>> FPool;
  int FBusy = 0;  // jobs taken from a queue and not finished
  int FBacklog;
  bool FStopping = false;
  std::exception_ptr FError;
  std::vector<std::thread> FThreads;
};

}  // namespace quillamy
