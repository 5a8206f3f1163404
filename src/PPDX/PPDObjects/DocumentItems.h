// Where a saved document keeps its own items in a Settings store: the marker,
// the file reference and header strings, the maker strings, and the counts of
// property pages and groups with the element numbers of the first of each.
#pragma once

#include <cstdint>

inline constexpr std::uint32_t kDocumentItemsTag = 1000;
inline constexpr std::uint32_t kSavedDocumentMarkerId = 1001;
inline constexpr std::uint32_t kFileReferenceId = 1002;
inline constexpr std::uint32_t kFormatVersionId = 1003;
inline constexpr std::uint32_t kFileVersionId = 1004;
inline constexpr std::uint32_t kPCFileNameId = 1005;
inline constexpr std::uint32_t kLanguageVersionItemId = 1006;
inline constexpr std::uint32_t kLanguageEncodingId = 1007;
inline constexpr std::uint32_t kModelNameId = 1008;
inline constexpr std::uint32_t kMakerVersionItemId = 1009;

// The marker's value: the store holds a saved document.
inline constexpr std::int32_t kSavedDocumentMarker = 1024;
// The file reference item: the file's path, NUL-filled; all NUL when the
// path does not fit, so that a rebuild falls back to the URL.
inline constexpr std::uint32_t kFileReferenceSize = 80;

inline constexpr std::uint32_t kMakerItemsTag = 2000;
inline constexpr std::uint32_t kMakerFileVersionId = 2001;
inline constexpr std::uint32_t kMakerVersionId = 2002;

inline constexpr std::uint32_t kPropertyCountTag = 3000;
inline constexpr std::uint32_t kPropertyCountId = 3002;
inline constexpr int kFirstPropertyNumber = 3001;
inline constexpr std::uint32_t kGroupCountTag = 4000;
inline constexpr std::uint32_t kGroupCountId = 4002;
inline constexpr int kFirstGroupNumber = 4001;
