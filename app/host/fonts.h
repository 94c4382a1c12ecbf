#pragma once

namespace tavro::host {

class ResourceTable;

// Registers every font under "/fonts/" in the table with the application and
// makes the running-text face the default. Returns how many were registered.
int registerFonts(const ResourceTable& table);

} // namespace tavro::host
