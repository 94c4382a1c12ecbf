/*
 * Looks up Brotli-compressed resources in a span sorted by path. find binary-searches for an exact
 * path. resolve normalises a request path and tries variants before falling back to the entry
 * document. contents decompresses into a buffer of the recorded size, and contentType maps a
 * suffix to a media type.
 */
#include "host/resource_table.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <utility>

namespace tavro::host {

ResourceTable::ResourceTable(std::span<const PackedResource> resources)
    : resources_(resources) {}

// Built once, on the first call; C++ makes that initialisation happen only once even across
// threads.
const ResourceTable& ResourceTable::compiledIn() {
    static const ResourceTable table(packedResources());
    return table;
}

const PackedResource* ResourceTable::find(std::string_view path) const {
    // lower_bound needs resources_ sorted ascending by path under this same ordering; otherwise
    // existing paths can be missed.
    auto it = std::lower_bound(resources_.begin(), resources_.end(), path,
                               [](const PackedResource& r, std::string_view p) { return r.path < p; });
    return it != resources_.end() && it->path == path ? &*it : nullptr;
}

const PackedResource* ResourceTable::resolve(QStringView requestPath) const {
    std::string path = requestPath.toString().toStdString();
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (path.empty() || path == "/") return find(entryDocument);
    // "docs" becomes "/docs", matching the stored form.
    if (path.front() != '/') path.insert(path.begin(), '/');
    // "/docs" tries "/docs", then "/docs.qml", then "/docs/index.qml".
    for (const auto& candidate : {path, path + ".qml", path + "/index.qml"}) {
        if (auto* r = find(candidate)) return r;
    }
    return find(entryDocument);
}

std::optional<QByteArray> ResourceTable::contents(const PackedResource& resource) {
    // The buffer has exactly the recorded size; size goes in as its capacity and comes back as the
    // bytes written, so short output is refused.
    QByteArray out(qsizetype(resource.size), Qt::Uninitialized);
    size_t size = resource.size;
    auto result = BrotliDecoderDecompress(resource.packedSize, resource.data, &size,
                                          reinterpret_cast<uint8_t*>(out.data()));
    if (result != BROTLI_DECODER_RESULT_SUCCESS || size != resource.size) return std::nullopt;
    return out;
}

QByteArray ResourceTable::contentType(std::string_view path) {
    static constexpr std::array<std::pair<std::string_view, const char*>, 10> types{{
        {".qml", "text/x-qml"},
        {"qmldir", "text/plain"},
        {".js", "text/javascript"},
        {".mjs", "text/javascript"},
        {".json", "application/json"},
        {".ttf", "font/ttf"},
        {".png", "image/png"},
        {".svg", "image/svg+xml"},
        {".html", "text/html"},
        {".css", "text/css"},
    }};
    // The first matching suffix wins; "qmldir" has no dot, so "/ui/qmldir" gets text/plain.
    for (const auto& [suffix, type] : types) {
        if (path.ends_with(suffix)) return type;
    }
    return "application/octet-stream";
}

} // namespace tavro::host
