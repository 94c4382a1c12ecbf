#pragma once
#include "runtime/config.h"

namespace tavro::server {

// Creates, once per data folder, two verified accounts and a community with
// text and voice channels, categories and a short conversation, then prints
// the sign-in details. Running it again changes nothing.
int seedDemo(const Config& config);

} // namespace tavro::server
