// Image uploads: stored under a random name in DATA/uploads and served back
// anonymously at /uploads/NAME.
#include "api/api.h"
#include "api/api_error.h"
#include "api/json_body.h"
#include "api/uploaded_image.h"
#include "auth/tokens.h"

#include <boost/json/object.hpp>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sodium.h>
#include <stdexcept>
#include <unistd.h>

namespace tavro::server {
namespace json = boost::json;
namespace fs = std::filesystem;
namespace {

constexpr std::size_t kMaxUploadBytes = 2 * 1024 * 1024;
constexpr const char* kNotAllowed = "Only PNG, JPEG, GIF or WebP images are allowed";

fs::path uploadsDir(const ApiDeps& deps) {
    return fs::path(deps.settings.dataDir.empty() ? "." : deps.settings.dataDir) / "uploads";
}

// 128 random bits as 32 lower-case hex digits.
std::string randomName() {
    ensureSodium();
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    char hex[sizeof bytes * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    return hex;
}

// Writes a new file (never replacing one) and syncs it before answering.
void writeNewFile(const fs::path& path, const std::string& bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot create upload: " + std::string(strerror(errno)));
    std::size_t written = 0;
    bool ok = true;
    while (ok && written < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) written += static_cast<std::size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    int savedErrno = errno;
    ::close(fd);
    if (!ok) {
        ::unlink(path.c_str());
        throw std::runtime_error("cannot write upload: " + std::string(strerror(savedErrno)));
    }
}

// The image type of a stored file's name: 32 lower-case hex digits, a dot
// and a known extension. Anything else (separators, dots, other names) is
// no upload.
std::optional<ImageType> storedImageType(const std::string& name) {
    std::size_t dot = name.find('.');
    if (dot != 32) return std::nullopt;
    for (std::size_t i = 0; i < dot; ++i) {
        char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
    }
    return imageTypeOfExtension(std::string_view(name).substr(dot + 1));
}

} // namespace

void addUploadRoutes(Router& router, ApiDeps& deps) {
    router.add("POST", "/api/files/upload", Access::Authenticated, [&deps](RequestContext& ctx) {
        // The client's file name is not trusted and not used.
        requiredString(ctx.body, "filename");
        auto declared = imageTypeOf(requiredString(ctx.body, "contentType"));
        DataUrl data = decodeDataUrl(requiredString(ctx.body, "data"), kMaxUploadBytes);
        if (!declared) throw badRequest(kNotAllowed);
        auto actual = imageTypeOfBytes(data.bytes);
        if (!actual || actual->mediaType != std::string_view(declared->mediaType) ||
            data.mediaType != declared->mediaType)
            throw badRequest(kNotAllowed);

        fs::path dir = uploadsDir(deps);
        fs::create_directories(dir);
        std::string name = randomName() + "." + actual->extension;
        writeNewFile(dir / name, data.bytes);
        return jsonResponse(201, json::object{{"url", "/uploads/" + name}});
    });

    router.add("GET", "/uploads/{name}", Access::Anonymous, [&deps](RequestContext& ctx) {
        auto type = storedImageType(ctx.param("name"));
        if (!type) throw notFound("File not found");
        std::ifstream in(uploadsDir(deps) / ctx.param("name"), std::ios::binary);
        if (!in) throw notFound("File not found");
        HttpResponse response;
        response.contentType = type->mediaType;
        response.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // Names are random and files never change.
        response.headers = {{"X-Content-Type-Options", "nosniff"},
                            {"Cache-Control", "public, max-age=31536000, immutable"}};
        return response;
    });
}

} // namespace tavro::server
