#include "platform/dbus_dde.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusError>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCall>
#include <QtDBus/QDBusReply>
#include <algorithm>
#include <cstdlib>

#include "platform/clock.h"
#include "platform/dos_path.h"
#include "platform/window_messages.h"
#include "platform/window_system.h"

namespace vantora::host {

namespace {

QString FromWindows1252(std::string_view text) { return QString::fromStdString(Windows1252ToUtf8(text)); }

// The session bus at the address the environment names now (the system's library would keep the first one it
// saw); a failed attempt is forgotten, so that a bus started later is found.
std::optional<QDBusConnection> SessionBus() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const QString where = QString::fromLocal8Bit(address ? address : "");
  const QString name = QStringLiteral("vantora-dde:") + where;
  QDBusConnection connection = where.isEmpty() ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, name)
                                               : QDBusConnection::connectToBus(where, name);
  if (connection.isConnected()) return connection;
  QDBusConnection::disconnectFromBus(name);
  return std::nullopt;
}

DdeStatus StatusOfError(const QDBusMessage& reply) {
  const QString name = reply.errorName();
  if (name == QString::fromUtf8(kDdeErrorBusy.data(), static_cast<qsizetype>(kDdeErrorBusy.size())))
    return DdeStatus::kBusy;
  switch (QDBusError(reply).type()) {
    case QDBusError::NoReply:
    case QDBusError::Timeout:
    case QDBusError::TimedOut:
      return DdeStatus::kTimedOut;
    case QDBusError::ServiceUnknown:
    case QDBusError::Disconnected:
    case QDBusError::NoServer:
      return DdeStatus::kServerDied;
    default:
      return DdeStatus::kNotProcessed;
  }
}

// Sends the call and waits for its answer, running the caller's step and sleeping tick by tick meanwhile.
DdeStatus Transact(const std::string& busName, const char* method, const QList<QVariant>& arguments,
                   std::int32_t timeoutMilliseconds, const DdeWaitStep& step, QByteArray* data) {
  const std::optional<QDBusConnection> bus = SessionBus();
  if (!bus) return DdeStatus::kServerDied;
  QDBusMessage message = QDBusMessage::createMethodCall(
      QString::fromStdString(busName),
      QString::fromUtf8(kDdeObjectPath.data(), static_cast<qsizetype>(kDdeObjectPath.size())),
      QString::fromUtf8(kDdeInterface.data(), static_cast<qsizetype>(kDdeInterface.size())),
      QString::fromLatin1(method));
  message.setArguments(arguments);
  const std::int32_t timeout = timeoutMilliseconds > 0 ? timeoutMilliseconds : 1;
  QDBusPendingCall pending = bus->asyncCall(message, timeout);
  // The bus ends the call at its time-out; our own deadline only guards against a bus that never does.
  const std::int64_t deadline = MonotonicNanoseconds() + (static_cast<std::int64_t>(timeout) + 2000) * 1'000'000;
  while (!pending.isFinished()) {
    if (step) {
      if (!step()) return DdeStatus::kTimedOut;
    } else {
      while (const std::optional<Message> queued = PeekHostMessage()) {
        if (queued->message == kWmQuit) {
          // Left for the loop that ends the program, which this transaction no longer waits for.
          PostQuitMessage(static_cast<int>(queued->wParam));
          return DdeStatus::kTimedOut;
        }
        TranslateHostMessage(*queued);
        DispatchHostMessage(*queued);
      }
    }
    if (pending.isFinished()) break;
    const std::int64_t now = MonotonicNanoseconds();
    if (now >= deadline) return DdeStatus::kTimedOut;
    // The answer arrives on the bus's own thread and wakes nobody: look again every tick.
    WaitForMessage(std::min(deadline, now + 10'000'000));
  }
  const QDBusMessage reply = pending.reply();
  if (reply.type() == QDBusMessage::ErrorMessage) return StatusOfError(reply);
  if (data) {
    const QList<QVariant> values = reply.arguments();
    *data = values.isEmpty() ? QByteArray() : values.front().toByteArray();
  }
  return DdeStatus::kDone;
}

}  // namespace

std::string DdeBusName(std::string_view service) {
  if (service.empty()) return {};
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string name(kDdeBusPrefix);
  name += '.';
  for (std::size_t i = 0; i < service.size(); ++i) {
    const auto c = static_cast<unsigned char>(service[i]);
    if (c >= 'a' && c <= 'z') {
      name += static_cast<char>(c - 'a' + 'A');
    } else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9' && i > 0)) {
      name += static_cast<char>(c);
    } else {
      name += '_';
      name += kHex[c >> 4];
      name += kHex[c & 15];
    }
  }
  return name;
}

std::optional<DdeConversation> DdeConversation::Connect(std::string_view service, std::string_view topic) {
  std::string busName = DdeBusName(service);
  // A bus name is at most 255 bytes long; a longer one can have no owner.
  if (busName.empty() || busName.size() > 255) return std::nullopt;
  const std::optional<QDBusConnection> bus = SessionBus();
  if (!bus || !bus->interface()) return std::nullopt;
  const QDBusReply<bool> owned = bus->interface()->isServiceRegistered(QString::fromStdString(busName));
  if (!owned.isValid() || !owned.value()) return std::nullopt;
  return DdeConversation(std::string(service), std::string(topic), std::move(busName));
}

DdeStatus DdeConversation::Execute(std::string_view command, std::int32_t timeoutMilliseconds,
                                   const DdeWaitStep& step) const {
  const QList<QVariant> arguments = {FromWindows1252(topic_),
                                     QByteArray(command.data(), static_cast<qsizetype>(command.size()))};
  return Transact(busName_, "Execute", arguments, timeoutMilliseconds, step, nullptr);
}

DdeStatus DdeConversation::Poke(std::string_view item, std::string_view data, std::int32_t timeoutMilliseconds,
                                const DdeWaitStep& step) const {
  const QList<QVariant> arguments = {FromWindows1252(topic_), FromWindows1252(item),
                                     QByteArray(data.data(), static_cast<qsizetype>(data.size()))};
  return Transact(busName_, "Poke", arguments, timeoutMilliseconds, step, nullptr);
}

DdeStatus DdeConversation::Request(std::string_view item, std::string& data, std::int32_t timeoutMilliseconds,
                                   const DdeWaitStep& step) const {
  data.clear();
  QByteArray bytes;
  const QList<QVariant> arguments = {FromWindows1252(topic_), FromWindows1252(item)};
  const DdeStatus status = Transact(busName_, "Request", arguments, timeoutMilliseconds, step, &bytes);
  if (status != DdeStatus::kDone) return status;
  const qsizetype zero = bytes.indexOf('\0');
  data.assign(bytes.constData(), static_cast<std::size_t>(zero < 0 ? bytes.size() : zero));
  return status;
}

}  // namespace vantora::host
