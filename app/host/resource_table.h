#pragma once

#include "host/packed_resource.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <span>

namespace tavro::host {

// The interface resources compiled into the program, looked up by path.
// Read-only after construction, so the QML loader thread may use it freely.
class ResourceTable {
public:
    // The entry document every unknown path falls back to.
    static constexpr std::string_view entryDocument = "/index.qml";

    explicit ResourceTable(std::span<const PackedResource> resources);
    static const ResourceTable& compiledIn();

    // The resource a request path is served from: the path itself, else with
    // ".qml" appended, else with "/index.qml" appended, else the entry
    // document. An empty path or "/" stands for the entry document.
    const PackedResource* resolve(QStringView requestPath) const;
    const PackedResource* find(std::string_view path) const;

    // Decompressed bytes, or nullopt when the stored bytes are damaged.
    static std::optional<QByteArray> contents(const PackedResource& resource);
    static QByteArray contentType(std::string_view path);

    std::span<const PackedResource> all() const { return resources_; }

private:
    std::span<const PackedResource> resources_;
};

} // namespace tavro::host
