#pragma once

// The maker's pages behind the logo menu. All live under the maker's own
// site and are fixed here, never read from settings or documents, so
// nothing outside the program decides what the menu opens.

namespace subkarn::web
{
inline constexpr const char* makerSite = "https://www.quorvia.com/";
inline constexpr const char* manual = "https://www.quorvia.com/subkarn/manual/";
inline constexpr const char* videos = "https://www.quorvia.com/videos/";
inline constexpr const char* socialPage = "https://www.quorvia.com/community/page/";
inline constexpr const char* userGroup = "https://www.quorvia.com/community/group/";
inline constexpr const char* userArea = "https://www.quorvia.com/account/";
} // namespace subkarn::web
