// A registry call run on the libuv pool and settled as a Promise. The arguments are converted
// on the JavaScript thread before the work is made; the work itself touches no JavaScript
// value, and its result is converted back on the JavaScript thread. The work reads the
// process environment as it was when the call was made.
#pragma once

#include <napi.h>

#include <exception>
#include <functional>
#include <new>
#include <optional>
#include <utility>

#include "key_operations/key_target.h"
#include "napi-keys/registry_error.h"
#include "registry/call_environment.h"

namespace registry_addon {

template <typename Result>
class PromiseWork : public Napi::AsyncWorker {
 public:
  using Work = std::function<Result()>;
  using Convert = Napi::Value (*)(Napi::Env, const Result&);

  // Queues `work`; the Promise resolves with `convert` of its result, or rejects with the
  // error it failed with (a RegistryFailure as the registry error the synchronous call throws).
  static Napi::Value queue(Napi::Env env, Work work, Convert convert) {
    auto* job = new PromiseWork(env, std::move(work), convert);
    Napi::Promise promise = job->deferred_.Promise();
    job->Queue();
    return promise;
  }

 private:
  PromiseWork(Napi::Env env, Work work, Convert convert)
      : Napi::AsyncWorker(env, "registry-addon"),
        deferred_(Napi::Promise::Deferred::New(env)),
        work_(std::move(work)),
        convert_(convert),
        environment_(copyEnvironment()) {}

  void Execute() override {
    EnvironmentScope scope(environment_.get());
    try {
      result_ = work_();
    } catch (const RegistryFailure& failure) {
      failure_ = failure;
    } catch (const std::bad_alloc&) {
      SetError("Out of memory");
    } catch (const std::exception& error) {
      SetError(error.what());
    }
  }

  void OnOK() override {
    Napi::Env env = Env();
    try {
      if (failure_) {
        deferred_.Reject(registryError(env, *failure_).Value());
      } else {
        deferred_.Resolve(convert_(env, result_));
      }
    } catch (const Napi::Error& error) {
      deferred_.Reject(error.Value());
    } catch (const std::bad_alloc&) {
      deferred_.Reject(Napi::Error::New(env, "Out of memory").Value());
    }
  }

  void OnError(const Napi::Error& error) override { deferred_.Reject(error.Value()); }

  Napi::Promise::Deferred deferred_;
  Work work_;
  Convert convert_;
  Result result_{};
  std::optional<RegistryFailure> failure_;
  std::shared_ptr<const EnvironmentCopy> environment_;  // as it was when the call was made
};

template <typename Result>
Napi::Value queuePromise(Napi::Env env, typename PromiseWork<Result>::Work work,
                         typename PromiseWork<Result>::Convert convert) {
  return PromiseWork<Result>::queue(env, std::move(work), convert);
}

}  // namespace registry_addon
