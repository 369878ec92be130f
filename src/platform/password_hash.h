// One-way hashes of passwords, for passwords that are kept but never shown: a salted hash is stored, and a
// password typed later is checked against it. The stored form is the system's own crypt text (yescrypt).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantora::host {

// A salted hash of the password, freshly salted each time; nothing when no hash could be made.
std::optional<std::string> HashPassword(std::string_view password);
// Whether the text is a hash made by HashPassword.
bool IsPasswordHash(std::string_view stored);
// Whether the password hashes to the stored hash; false for a stored text that is no hash.
bool PasswordMatchesHash(std::string_view password, std::string_view stored);

}  // namespace vantora::host
