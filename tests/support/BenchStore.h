#pragma once

// Where a benchmark keeps its book: the data files of its folder, or a fresh schema on the
// throwaway PostgreSQL server.

#include "storage/StoreAddress.h"
#include "support/ThrowawayServer.h"

#include <cstdio>
#include <optional>

namespace tarvi {

inline std::optional<StoreAddress> benchStore(const QString& dir, bool onServer) {
    if (!onServer)
        return StoreAddress::folder(dir);
    const QString url = ThrowawayServer::instance().newSchema();
    if (url.isEmpty()) {
        std::fprintf(stderr, "no server: %s\n",
                     qUtf8Printable(ThrowawayServer::instance().error()));
        return std::nullopt;
    }
    return StoreAddress::server(url, dir);
}

} // namespace tarvi
