#pragma once
// Desktop notices through the session bus's notification service.

#include <string>

namespace platform {

// Shows a notice of critical urgency with summary and body (UTF-8) on the desktop of the
// session bus that $DBUS_SESSION_BUS_ADDRESS names, from a process of its own so that a bus
// or a service that does not answer holds nothing up. Without that variable, or when the bus,
// the service or the call fails, nothing happens and nothing is said.
void send_desktop_notice(const std::string& summary, const std::string& body);

}  // namespace platform
