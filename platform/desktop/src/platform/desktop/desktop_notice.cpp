#include "platform/desktop/desktop_notice.hpp"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include <libnotify/notify.h>

#include "platform/processes/child_process.hpp"
#include "platform/processes/process.hpp"

namespace platform {
namespace {

// The notification library, loaded in the notice's own process only: the reminder itself, whose
// search runs at every start, never pays for starting it and its toolkit libraries.
class NotifyLibrary {
 public:
  NotifyLibrary() : handle_(dlopen("libnotify.so.4", RTLD_NOW | RTLD_LOCAL)) {}
  ~NotifyLibrary() = default;  // the process ends right after the notice
  NotifyLibrary(const NotifyLibrary&) = delete;
  NotifyLibrary& operator=(const NotifyLibrary&) = delete;

  bool loaded() const { return handle_ != nullptr; }
  template <typename Function>
  Function* get(const char* name) const {
    return handle_ ? reinterpret_cast<Function*>(dlsym(handle_, name)) : nullptr;
  }

 private:
  void* handle_;
};

struct NotifyCalls {
  decltype(notify_init)* init;
  decltype(notify_get_server_caps)* server_caps;
  decltype(notify_notification_new)* create;
  decltype(notify_notification_set_urgency)* set_urgency;
  decltype(notify_notification_show)* show;
  decltype(notify_uninit)* uninit;
  decltype(g_list_free_full)* list_free_full;
  decltype(g_free)* free;
  decltype(g_markup_escape_text)* markup_escape;
  decltype(g_strdup)* strdup;
  decltype(g_object_unref)* object_unref;

  bool complete() const {
    return init && server_caps && create && set_urgency && show && uninit && list_free_full && free && markup_escape &&
           strdup && object_unref;
  }
};

NotifyCalls calls_of(const NotifyLibrary& lib) {
  return {lib.get<decltype(notify_init)>("notify_init"),
          lib.get<decltype(notify_get_server_caps)>("notify_get_server_caps"),
          lib.get<decltype(notify_notification_new)>("notify_notification_new"),
          lib.get<decltype(notify_notification_set_urgency)>("notify_notification_set_urgency"),
          lib.get<decltype(notify_notification_show)>("notify_notification_show"),
          lib.get<decltype(notify_uninit)>("notify_uninit"),
          lib.get<decltype(g_list_free_full)>("g_list_free_full"),
          lib.get<decltype(g_free)>("g_free"),
          lib.get<decltype(g_markup_escape_text)>("g_markup_escape_text"),
          lib.get<decltype(g_strdup)>("g_strdup"),
          lib.get<decltype(g_object_unref)>("g_object_unref")};
}

// Whether the service shows markup in bodies: then a text's own < and & are escaped.
bool takes_markup(const NotifyCalls& call) {
  GList* caps = call.server_caps();
  bool markup = false;
  for (GList* c = caps; c != nullptr; c = c->next) {
    if (std::strcmp(static_cast<const char*>(c->data), "body-markup") == 0) markup = true;
  }
  call.list_free_full(caps, call.free);
  return markup;
}

void show(const std::string& summary, const std::string& body) {
  const NotifyLibrary lib;
  const NotifyCalls call = calls_of(lib);
  if (!lib.loaded() || !call.complete() || !call.init(summary.c_str())) return;
  gchar* text = takes_markup(call) ? call.markup_escape(body.c_str(), -1) : call.strdup(body.c_str());
  NotifyNotification* notice = call.create(summary.c_str(), text, nullptr);
  call.set_urgency(notice, NOTIFY_URGENCY_CRITICAL);
  call.show(notice, nullptr);
  call.object_unref(notice);
  call.free(text);
  call.uninit();
}

}  // namespace

void send_desktop_notice(const std::string& summary, const std::string& body) {
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (bus == nullptr || *bus == '\0') return;
  // Twice apart: the caller waits only for the first, which ends at once, and keeps no child.
  Child first = start_helper([&] {
    start_helper([&] {
      close_range(3, ~0U, 0);  // the caller's lock file stays the caller's alone
      redirect_to_null(2, O_WRONLY);
      show(summary, body);
    });
  });
  if (first.started()) first.wait();
}

}  // namespace platform
