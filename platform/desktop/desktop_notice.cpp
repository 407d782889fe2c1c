#include "platform/desktop/desktop_notice.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <libnotify/notify.h>

#include "platform/process.hpp"

namespace platform {
namespace {

// Whether the service shows markup in bodies: then a text's own < and & are escaped.
bool takes_markup() {
  GList* caps = notify_get_server_caps();
  bool markup = false;
  for (GList* c = caps; c != nullptr; c = c->next) {
    if (std::strcmp(static_cast<const char*>(c->data), "body-markup") == 0) markup = true;
  }
  g_list_free_full(caps, g_free);
  return markup;
}

void show(const std::string& summary, const std::string& body) {
  if (!notify_init(summary.c_str())) return;
  gchar* text = takes_markup() ? g_markup_escape_text(body.c_str(), -1) : g_strdup(body.c_str());
  NotifyNotification* notice = notify_notification_new(summary.c_str(), text, nullptr);
  notify_notification_set_urgency(notice, NOTIFY_URGENCY_CRITICAL);
  notify_notification_show(notice, nullptr);
  g_object_unref(notice);
  g_free(text);
  notify_uninit();
}

}  // namespace

void send_desktop_notice(const std::string& summary, const std::string& body) {
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (bus == nullptr || *bus == '\0') return;
  // Twice apart: the caller waits only for the first, which ends at once, and keeps no child.
  const pid_t first = fork();
  if (first < 0) return;
  if (first == 0) {
    if (fork() == 0) {
      close_range(3, ~0U, 0);  // the caller's lock file stays the caller's alone
      redirect_to_null(2, O_WRONLY);
      show(summary, body);
    }
    _exit(0);
  }
  while (waitpid(first, nullptr, 0) < 0 && errno == EINTR) {}
}

}  // namespace platform
