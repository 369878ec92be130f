#include "platform/password_hash.h"

#include <crypt.h>

#include <cstring>
#include <memory>

#include "platform/shared_library.h"

namespace vantora::host {

namespace {

// The hashing library is loaded the first time a password is set or checked.
struct CryptCalls {
  std::optional<SharedLibrary> library;
  char* (*cryptR)(const char* phrase, const char* setting, crypt_data* data) = nullptr;
  char* (*gensaltRn)(const char* prefix, unsigned long count, const char* random, int randomSize, char* output,
                     int outputSize) = nullptr;

  bool Bind() { return library->BindExactly(cryptR, "crypt_r") && library->BindExactly(gensaltRn, "crypt_gensalt_rn"); }
  static const CryptCalls* Get() { return LoadOnFirstUse<CryptCalls>("libcrypt.so.1"); }
};

constexpr std::string_view kPrefix = "$y$";  // yescrypt
constexpr unsigned long kCost = 0;           // the library's default cost

// The library's working area is large, so it lives on the heap, one per call.
std::optional<std::string> Crypt(std::string_view password, const char* setting) {
  const CryptCalls* calls = CryptCalls::Get();
  if (!calls || password.find('\0') != std::string_view::npos) return std::nullopt;
  auto data = std::make_unique<crypt_data>();
  std::memset(data.get(), 0, sizeof(crypt_data));
  const std::string phrase(password);
  const char* hash = calls->cryptR(phrase.c_str(), setting, data.get());
  // A failure answers a text beginning with '*', or null.
  if (!hash || hash[0] == '*') return std::nullopt;
  return std::string(hash);
}

}  // namespace

std::optional<std::string> HashPassword(std::string_view password) {
  const CryptCalls* calls = CryptCalls::Get();
  char setting[CRYPT_GENSALT_OUTPUT_SIZE];
  if (!calls || !calls->gensaltRn(kPrefix.data(), kCost, nullptr, 0, setting, sizeof setting)) return std::nullopt;
  return Crypt(password, setting);
}

bool IsPasswordHash(std::string_view stored) {
  return stored.size() > kPrefix.size() + 1 && stored.substr(0, kPrefix.size()) == kPrefix &&
         stored.find_first_of(" \t\r\n") == std::string_view::npos;
}

bool PasswordMatchesHash(std::string_view password, std::string_view stored) {
  if (!IsPasswordHash(stored)) return false;
  const std::string setting(stored);
  const std::optional<std::string> hash = Crypt(password, setting.c_str());
  if (!hash || hash->size() != stored.size()) return false;
  // Compared in full, whatever differs first.
  unsigned char difference = 0;
  for (std::size_t i = 0; i < stored.size(); ++i) difference |= static_cast<unsigned char>((*hash)[i] ^ stored[i]);
  return difference == 0;
}

}  // namespace vantora::host
