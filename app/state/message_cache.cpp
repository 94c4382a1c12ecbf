// The cache is a template; this unit gives its notifier a home for moc.
#include "state/message_cache.h"
