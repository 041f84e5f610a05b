// The environment the layer reads: the copy the calling thread works from (see
// registry/call_environment.h), else the process's own.
#pragma once

#include <functional>
#include <string_view>

namespace registry_unix {

// The value of the variable named exactly `name`, or nullptr.
const char* environment_variable(const char* name);

// Each "NAME=value" entry, in order, until `visit` returns false.
void for_each_environment_entry(const std::function<bool(std::string_view entry)>& visit);

}  // namespace registry_unix
