/* The Node-API functions that LiveKit's client core refers to. The core is
 * shipped as a Node.js add-on; loaded into Tavro it is only driven through
 * its C interface and never calls these, but the loader needs them present.
 * Each one aborts, so a call could never go unnoticed. Loaded with
 * RTLD_GLOBAL before the core. */
#include <cstdio>
#include <cstdlib>

#define NAPI_STUB(name)                                                                            \
    extern "C" __attribute__((visibility("default"))) void name() {                                \
        std::fputs("media core called " #name " outside Node.js\n", stderr);                       \
        std::abort();                                                                              \
    }

NAPI_STUB(napi_add_env_cleanup_hook)
NAPI_STUB(napi_call_function)
NAPI_STUB(napi_call_threadsafe_function)
NAPI_STUB(napi_coerce_to_string)
NAPI_STUB(napi_create_arraybuffer)
NAPI_STUB(napi_create_bigint_words)
NAPI_STUB(napi_create_error)
NAPI_STUB(napi_create_external_arraybuffer)
NAPI_STUB(napi_create_function)
NAPI_STUB(napi_create_object)
NAPI_STUB(napi_create_promise)
NAPI_STUB(napi_create_reference)
NAPI_STUB(napi_create_string_utf8)
NAPI_STUB(napi_create_threadsafe_function)
NAPI_STUB(napi_create_typedarray)
NAPI_STUB(napi_define_class)
NAPI_STUB(napi_delete_reference)
NAPI_STUB(napi_fatal_exception)
NAPI_STUB(napi_get_and_clear_last_exception)
NAPI_STUB(napi_get_cb_info)
NAPI_STUB(napi_get_global)
NAPI_STUB(napi_get_named_property)
NAPI_STUB(napi_get_prototype)
NAPI_STUB(napi_get_reference_value)
NAPI_STUB(napi_get_typedarray_info)
NAPI_STUB(napi_get_undefined)
NAPI_STUB(napi_get_value_bigint_words)
NAPI_STUB(napi_get_value_bool)
NAPI_STUB(napi_get_value_string_utf8)
NAPI_STUB(napi_get_value_uint32)
NAPI_STUB(napi_is_error)
NAPI_STUB(napi_is_exception_pending)
NAPI_STUB(napi_reference_unref)
NAPI_STUB(napi_reject_deferred)
NAPI_STUB(napi_release_threadsafe_function)
NAPI_STUB(napi_remove_env_cleanup_hook)
NAPI_STUB(napi_resolve_deferred)
NAPI_STUB(napi_set_named_property)
NAPI_STUB(napi_strict_equals)
NAPI_STUB(napi_throw)
NAPI_STUB(napi_throw_error)
NAPI_STUB(napi_typeof)
NAPI_STUB(napi_unref_threadsafe_function)
NAPI_STUB(napi_unwrap)
NAPI_STUB(napi_wrap)
