// Placeholder until tools/gen_unicode_maps.py writes the real tables.
inline constexpr std::array<ZuvaUnicodeMap, 23> UNICODE_MAP{};
inline constexpr uint16_t UNICODE_LETTERS[] = {0};
