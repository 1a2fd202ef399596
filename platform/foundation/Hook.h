#pragma once

// An explicit, replaceable behaviour in place of exchanging method implementations at run
// time. A Hook holds the current implementation; replace() installs a new one that
// receives the previous implementation as its first argument, so it can run it
// ("calling the replacement selector reaches the former implementation"). Hooks are
// installed once at start, before anyone calls them.
//
//   Hook<void(View&)> didMoveToWindow{[](View& v) { ... }};
//   didMoveToWindow.replace([](auto previous, View& v) { previous(v); observe(v); });

#include <functional>
#include <mutex>

namespace lumigra::platform {

template <class Signature>
class Hook;

template <class R, class... Args>
class Hook<R(Args...)> {
public:
    using Function = std::function<R(Args...)>;
    using Replacement = std::function<R(const Function& previous, Args...)>;

    explicit Hook(Function original) : current_(std::move(original)) {}

    R operator()(Args... args) const { return current_(std::forward<Args>(args)...); }

    void replace(Replacement replacement) {
        Function previous = std::move(current_);
        current_ = [previous = std::move(previous), replacement = std::move(replacement)](Args... args) -> R {
            return replacement(previous, std::forward<Args>(args)...);
        };
    }

    // Replaces at most once per process, whatever the number of calls.
    void replaceOnce(Replacement replacement) {
        std::call_once(once_, [&] { replace(std::move(replacement)); });
    }

private:
    Function current_;
    std::once_flag once_;
};

}  // namespace lumigra::platform
