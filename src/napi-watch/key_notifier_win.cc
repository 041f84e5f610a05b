// new KeyNotifier(path, view, subtree, onSignal): opens the key for notification (a missing
// key throws the registry error of RegOpenKeyExW), then a thread of its own arms
// RegNotifyChangeKeyValue with an event and waits for it. Each signal calls onSignal(0) on the
// JavaScript thread through a thread-safe function; when the key can no longer be watched (it
// was removed) onSignal(status) is called once and the thread ends. The first notification is
// armed on the calling thread, which outlives the notifier. close() stops the thread
// and releases everything; ref() and unref() decide whether the notifier keeps the process up.
#include <napi.h>

#include <atomic>
#include <memory>

#include "key_operations/key_target.h"
#include "napi-keys/arguments.h"
#include "napi-keys/registry_error.h"
#include "napi-watch/key_notifier.h"

namespace registry_addon {
namespace {

constexpr DWORD kNotifyFilter = REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET;

class KeyNotifier : public Napi::ObjectWrap<KeyNotifier> {
 public:
  static Napi::Function define(Napi::Env env) {
    return DefineClass(
        env, "KeyNotifier",
        {InstanceMethod("close", &KeyNotifier::close), InstanceMethod("ref", &KeyNotifier::ref),
         InstanceMethod("unref", &KeyNotifier::unref)});
  }

  explicit KeyNotifier(const Napi::CallbackInfo& info) : Napi::ObjectWrap<KeyNotifier>(info) {
    Napi::Env env = info.Env();
    KeyTarget target = keyTargetArgument(info, 0, 1);
    subtree_ = flagArgument(info, 2, "subtree");
    if (!info[3].IsFunction()) throw Napi::TypeError::New(env, "onSignal must be a function");
    LSTATUS status = key_->open(target.root, target.subKey.c_str(), KEY_NOTIFY | target.view);
    if (status != ERROR_SUCCESS) throw registryError(env, RegistryFailure(status, "RegOpenKeyExW"));
    changed_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (changed_ == nullptr || stop_ == nullptr) {
      releaseEvents();
      throw registryError(env, RegistryFailure(GetLastError(), "CreateEventW"));
    }
    // Armed before the constructor returns, so that a change made right after is reported.
    status = arm();
    if (status != ERROR_SUCCESS) {
      releaseEvents();
      throw registryError(env, RegistryFailure(status, "RegNotifyChangeKeyValue"));
    }
    signal_ =
        Napi::ThreadSafeFunction::New(env, info[3].As<Napi::Function>(), "registry-watch", 0, 1);
    thread_ = CreateThread(nullptr, 0, &KeyNotifier::waitLoop, this, 0, nullptr);
    if (thread_ == nullptr) {
      signal_.Release();
      releaseEvents();
      throw registryError(env, RegistryFailure(GetLastError(), "CreateThread"));
    }
    napi_add_env_cleanup_hook(env, &KeyNotifier::stopAtExit, this);
  }

  ~KeyNotifier() override { stop(); }

 private:
  static DWORD WINAPI waitLoop(void* self) {
    static_cast<KeyNotifier*>(self)->waitForChanges();
    return 0;
  }

  LSTATUS arm() {
    return RegNotifyChangeKeyValue(key_->get(), subtree_, kNotifyFilter, changed_, TRUE);
  }

  // Each signal is armed again before it is reported, so that no later change goes unseen.
  void waitForChanges() {
    const HANDLE events[] = {changed_, stop_};
    while (WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0) {
      LSTATUS status = arm();
      if (status != ERROR_SUCCESS) {
        deliver(status);
        return;
      }
      // One pending call stands for every change until JavaScript has taken it.
      if (!pending_->exchange(true)) deliver(ERROR_SUCCESS);
    }
  }

  void deliver(LSTATUS status) {
    signal_.NonBlockingCall([pending = pending_, status](Napi::Env env, Napi::Function onSignal) {
      *pending = false;
      onSignal.Call({Napi::Number::New(env, status)});
    });
  }

  Napi::Value close(const Napi::CallbackInfo& info) {
    stop();
    return info.Env().Undefined();
  }

  Napi::Value ref(const Napi::CallbackInfo& info) {
    if (thread_ != nullptr) signal_.Ref(info.Env());
    return info.Env().Undefined();
  }

  Napi::Value unref(const Napi::CallbackInfo& info) {
    if (thread_ != nullptr) signal_.Unref(info.Env());
    return info.Env().Undefined();
  }

  // The environment is going away (the process or its worker ends) with the notifier open.
  static void stopAtExit(void* self) { static_cast<KeyNotifier*>(self)->stop(false); }

  // Ends the thread, then gives up the thread-safe function, the events and the key.
  void stop(bool removeHook = true) {
    if (thread_ == nullptr) return;
    if (removeHook) napi_remove_env_cleanup_hook(Env(), &KeyNotifier::stopAtExit, this);
    SetEvent(stop_);
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    thread_ = nullptr;
    signal_.Release();
    releaseEvents();
    key_.reset();
  }

  void releaseEvents() {
    if (changed_ != nullptr) CloseHandle(changed_);
    if (stop_ != nullptr) CloseHandle(stop_);
    changed_ = stop_ = nullptr;
  }

  std::unique_ptr<OpenKey> key_ = std::make_unique<OpenKey>();
  bool subtree_ = false;
  HANDLE changed_ = nullptr;
  HANDLE stop_ = nullptr;
  HANDLE thread_ = nullptr;
  // Shared with calls still queued when the notifier is gone.
  std::shared_ptr<std::atomic<bool>> pending_ = std::make_shared<std::atomic<bool>>(false);
  Napi::ThreadSafeFunction signal_;
};

}  // namespace

void addKeyNotifier(Napi::Env env, Napi::Object exports) {
  exports.Set("KeyNotifier", KeyNotifier::define(env));
}

}  // namespace registry_addon
