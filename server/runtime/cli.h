#pragma once

namespace tavro::server {

// "tavro-server [options]" serves; "tavro-server seed-demo [options]" fills
// the data folder with a demo workspace.
int runCli(int argc, char** argv);

} // namespace tavro::server
