// Where Qt calls the program (actions, keys and mouse, timers, posted records, dialog
// callbacks), an exception must not unwind into Qt: Qt ends the process and the user's work is
// lost. Each such call runs through RunGuarded, which catches what escapes and hands it to the
// program's failure handler (the desktop program shows it in a message box and closes the undo
// groups the failed step left open); the program then goes on.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/base/exceptions.h"

namespace quillamy {

// A failure caught at an edge.
struct TEdgeFailure {
  // The exception's message ("Unknown error" for what is no std::exception).
  std::string Message;
  // Whose fault it is (ClassifyFailure): only a fault of ours is shown as a failure of the
  // program.
  TFailureKind Kind = fkInternal;
};

using TEdgeFailureHandler = std::function<void(const TEdgeFailure&)>;

// The program's handler; an empty one restores the default, which writes the failure to the
// standard error stream. Process-wide, like the dialog runner.
void SetEdgeFailureHandler(TEdgeFailureHandler Handler);
// Describes the exception and hands it to the handler. A failure while the handler runs (a
// timer firing under its message box) is only written to the standard error stream, so one
// fault cannot stack up boxes.
void ReportEdgeFailure(const std::exception_ptr& Failure) noexcept;
// Describes an exception (for the handler and for tests).
TEdgeFailure DescribeFailure(const std::exception_ptr& Failure);

// Runs Call; whatever escapes it is reported. Answers whether it completed.
template <class F>
bool RunGuarded(F&& Call) noexcept {
  try {
    std::forward<F>(Call)();
    return true;
  } catch (...) {
    ReportEdgeFailure(std::current_exception());
    return false;
  }
}

namespace guard_detail {

// The longest leading part of the signal's arguments that Call takes (a signal may add
// arguments, a private signal its tag, that the slot does not want).
template <class F, class Tuple, std::size_t... I>
constexpr bool TakesLeading(std::index_sequence<I...>) {
  return std::is_invocable_v<F&, std::tuple_element_t<I, Tuple>...>;
}
template <class F, class Tuple, std::size_t N>
constexpr std::size_t LeadingCount() {
  if constexpr (TakesLeading<F, Tuple>(std::make_index_sequence<N>{})) {
    return N;
  } else {
    static_assert(N > 0, "the slot takes none of the signal's arguments");
    return LeadingCount<F, Tuple, N - 1>();
  }
}
template <class F, class Tuple, std::size_t... I>
void CallWithLeading(F& Call, Tuple& Args, std::index_sequence<I...>) {
  Call(std::get<I>(std::move(Args))...);
}

}  // namespace guard_detail

// A slot for a Qt connection that runs Call guarded, with as many of the signal's leading
// arguments as Call takes.
template <class F>
auto Guarded(F Call) {
  return [Call = std::move(Call)](auto&&... Args) mutable {
    RunGuarded([&] {
      auto Given = std::forward_as_tuple(std::forward<decltype(Args)>(Args)...);
      constexpr std::size_t Count = guard_detail::LeadingCount<F, decltype(Given), sizeof...(Args)>();
      guard_detail::CallWithLeading(Call, Given, std::make_index_sequence<Count>{});
    });
  };
}

}  // namespace quillamy
