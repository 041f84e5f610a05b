/*
 * Registers nothing here, so the exports object is left unchanged.
 */
#include "napi-watch/key_notifier.h"

namespace registry_addon {

void addKeyNotifier(Napi::Env, Napi::Object) {}

}  // namespace registry_addon
