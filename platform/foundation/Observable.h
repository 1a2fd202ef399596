#pragma once

// Observable values, in place of key-value observing. An Observable<T> holds a value;
// observe() registers a callback and returns an Observation that unregisters it when
// destroyed. Options choose what the callback receives: the new value, the old value, a
// call at registration (Initial) and a call before the change (Prior). Every set()
// notifies, also when the new value equals the old one. Callbacks run on the setter's
// thread, after the value has been stored (Prior callbacks before).

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace lumigra::platform {

enum ObservingOptions : unsigned {
    ObserveNew = 1,
    ObserveOld = 2,
    ObserveInitial = 4,
    ObservePrior = 8,
};

template <class T>
struct Change {
    std::optional<T> oldValue;  // with ObserveOld (not for the initial call)
    std::optional<T> newValue;  // with ObserveNew (not for the prior call)
    bool isPrior = false;       // the call made before the change, with ObservePrior
    bool isInitial = false;     // the call made at registration, with ObserveInitial
};

// A registration of any kind that ends when the object is destroyed or reset.
class Observation {
public:
    Observation() = default;
    explicit Observation(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Observation(Observation&& o) noexcept : cancel_(std::exchange(o.cancel_, nullptr)) {}
    Observation& operator=(Observation&& o) noexcept {
        if (this != &o) { reset(); cancel_ = std::exchange(o.cancel_, nullptr); }
        return *this;
    }
    Observation(const Observation&) = delete;
    Observation& operator=(const Observation&) = delete;
    ~Observation() { reset(); }

    void reset() {
        if (auto c = std::exchange(cancel_, nullptr)) c();
    }
    bool isActive() const { return static_cast<bool>(cancel_); }

private:
    std::function<void()> cancel_;
};

template <class T>
class Observable {
public:
    using Callback = std::function<void(const Change<T>&)>;

    Observable() : state_(std::make_shared<State>()) {}
    explicit Observable(T initial) : state_(std::make_shared<State>()) { state_->value = std::move(initial); }
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;

    T get() const {
        std::lock_guard lock(state_->mutex);
        return state_->value;
    }

    void set(T value) {
        auto observers = snapshot();
        std::optional<T> old;
        bool wantsOld = false;
        for (const auto& o : observers) wantsOld |= (o->options & (ObserveOld | ObservePrior)) != 0;
        if (wantsOld) old = get();
        for (const auto& o : observers) {
            if (!(o->options & ObservePrior) || !o->active) continue;
            Change<T> c;
            c.isPrior = true;
            if (o->options & ObserveOld) c.oldValue = old;
            o->callback(c);
        }
        {
            std::lock_guard lock(state_->mutex);
            state_->value = std::move(value);
        }
        std::optional<T> current;
        for (const auto& o : observers) {
            if (!o->active) continue;
            Change<T> c;
            if (o->options & ObserveOld) c.oldValue = old;
            if (o->options & ObserveNew) {
                if (!current) current = get();
                c.newValue = current;
            }
            o->callback(c);
        }
    }

    [[nodiscard]] Observation observe(unsigned options, Callback callback) {
        auto observer = std::make_shared<Observer>();
        observer->options = options;
        observer->callback = std::move(callback);
        {
            std::lock_guard lock(state_->mutex);
            state_->observers.push_back(observer);
        }
        if (options & ObserveInitial) {
            Change<T> c;
            c.isInitial = true;
            if (options & ObserveNew) c.newValue = get();
            observer->callback(c);
        }
        std::weak_ptr<State> weakState = state_;
        return Observation([weakState, observer] {
            observer->active = false;
            if (auto state = weakState.lock()) {
                std::lock_guard lock(state->mutex);
                std::erase(state->observers, observer);
            }
        });
    }

    std::size_t observerCount() const {
        std::lock_guard lock(state_->mutex);
        return state_->observers.size();
    }

private:
    struct Observer {
        unsigned options = 0;
        Callback callback;
        std::atomic<bool> active{true};
    };
    struct State {
        mutable std::mutex mutex;
        T value{};
        std::vector<std::shared_ptr<Observer>> observers;
    };

    std::vector<std::shared_ptr<Observer>> snapshot() const {
        std::lock_guard lock(state_->mutex);
        return state_->observers;
    }

    std::shared_ptr<State> state_;
};

}  // namespace lumigra::platform
