/*
 * Turns a package identifier into a store address and hands it to the platform's opener, checking
 * the identifier before any text is joined, so a refused one reaches neither the link nor the
 * opener.
 */
#include "services/ads/promo_store_link.h"

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"
#include "engine/platform/application.h"

namespace services::promo {

bool isPlainPackageName(std::string_view packageName) {
    return !packageName.empty() && std::all_of(packageName.begin(), packageName.end(), [](char c) {
        // ASCII only, whatever the locale says a letter is.
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '_';
    });
}

std::optional<std::string> storeLink(std::string_view packageName, std::string_view referrerName) {
    if (!isPlainPackageName(packageName)) return std::nullopt;
    std::string link = kStoreAppPagePrefix;
    link += packageName;
    link += "&referrer=utm_source=";
    // The cast matters because isspace is undefined for negative values, which a plain char can
    // hold for non-ASCII bytes. As an example, "Curbside Games" is appended as "CurbsideGames".
    for (char c : referrerName)
        if (!std::isspace(static_cast<unsigned char>(c))) link += c;
    return link;
}

void openStorePage(engine::Application& app, engine::Log& log, std::string_view packageName,
                   std::string_view referrerName) {
    const std::optional<std::string> link = storeLink(packageName, referrerName);
    if (!link) {
        log.warning("cross-promotion: refused package identifier '{0}'", packageName);
        return;
    }
    app.openUrl(*link);
}

}  // namespace services::promo
