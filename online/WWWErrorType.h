// How a download ended.
#pragma once

#include <cstdint>

enum class WWWErrorType : int32_t { None = 1, NotFound = 2, AccessFailed = 3 };
