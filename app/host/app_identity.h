#pragma once

// Who the program is. Fixed at build time.
namespace tavro::host::identity {

inline constexpr char productName[] = "Tavro";
inline constexpr char version[] = "1.0.0";
inline constexpr char description[] = "Tavro — Self-hosted community messaging";
inline constexpr char maker[] = "Orrimal";
inline constexpr char makerDomain[] = "orrimal.com";
// Reverse-domain identifier: desktop entry name and notification attribution.
inline constexpr char applicationId[] = "com.orrimal.tavro";

} // namespace tavro::host::identity
