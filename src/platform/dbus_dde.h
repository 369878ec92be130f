// DDE conversations as a client, carried by the session D-Bus. A service is the bus name kDdeBusPrefix + "."
// + the service's name (see DdeBusName); it answers the methods Execute, Poke and Request of the interface
// kDdeInterface on the object kDdeObjectPath, each naming the topic and, where it has one, the item. Texts
// cross as Windows-1252; docs/dde.md describes the interface for whoever writes a peer.
//
// Waiting for an answer runs the caller's loop step (by default: dispatching what is queued) and sleeps on the
// window layer's one wait, so windows and timers go on while a transaction is under way. The step may end the
// wait early, which counts as a time-out; the answer, should it still come, is dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vantora::host {

inline constexpr std::string_view kDdeBusPrefix = "org.vantora.Dde";
inline constexpr std::string_view kDdeInterface = "org.vantora.Dde";
inline constexpr std::string_view kDdeObjectPath = "/org/vantora/Dde";
// The error names a peer answers with; any other error counts as not processed.
inline constexpr std::string_view kDdeErrorNotProcessed = "org.vantora.Dde.Error.NotProcessed";
inline constexpr std::string_view kDdeErrorBusy = "org.vantora.Dde.Error.Busy";

// How a transaction ended.
enum class DdeStatus {
  kDone,
  kNotProcessed,  // the peer refused it, or does not know the method
  kBusy,          // the peer said it is busy
  kTimedOut,      // no answer within the time-out
  kServerDied,    // the peer left the bus, or the bus went away, during the transaction
};

// One step of the caller's loop, run while a transaction waits for its answer; false ends the wait.
using DdeWaitStep = std::function<bool()>;

// The bus name of a service: letters in upper case (DDE names ignore case), digits kept (except first), every
// other byte as "_" and two hexadecimal digits. Empty for an empty service.
std::string DdeBusName(std::string_view service);

class DdeConversation {
 public:
  // A conversation with the service about the topic; nothing when there is no session bus or nobody owns the
  // service's bus name.
  static std::optional<DdeConversation> Connect(std::string_view service, std::string_view topic);

  DdeStatus Execute(std::string_view command, std::int32_t timeoutMilliseconds, const DdeWaitStep& step = {}) const;
  DdeStatus Poke(std::string_view item, std::string_view data, std::int32_t timeoutMilliseconds,
                 const DdeWaitStep& step = {}) const;
  // The item's data, cut at its first zero byte, in data (empty on failure).
  DdeStatus Request(std::string_view item, std::string& data, std::int32_t timeoutMilliseconds,
                    const DdeWaitStep& step = {}) const;

  const std::string& Service() const { return service_; }
  const std::string& Topic() const { return topic_; }

 private:
  DdeConversation(std::string service, std::string topic, std::string busName)
      : service_(std::move(service)), topic_(std::move(topic)), busName_(std::move(busName)) {}

  std::string service_;
  std::string topic_;
  std::string busName_;
};

}  // namespace vantora::host
