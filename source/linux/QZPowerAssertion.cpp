// Idle-sleep inhibitors of logind: the Inhibit call hands back a descriptor that keeps the inhibitor while open.
#include "QZPowerAssertion.h"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <unistd.h>

namespace {
constexpr int kCallTimeoutMs = 5000;

int takeError(GError* error) {
    int code = error ? error->code : -1;
    if (error)
        g_error_free(error);
    return code == 0 ? -1 : code;
}
} // namespace

tl::expected<int, int> QZPowerAssertion::create(const std::string& reason) {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
    if (!bus)
        return tl::unexpected(takeError(error));
    GUnixFDList* descriptors = nullptr;
    GVariant* reply = g_dbus_connection_call_with_unix_fd_list_sync(
        bus, "org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "Inhibit",
        g_variant_new("(ssss)", "idle:sleep", "Quozel", reason.c_str(), "block"), G_VARIANT_TYPE("(h)"),
        G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, &descriptors, nullptr, &error);
    g_object_unref(bus);
    if (!reply)
        return tl::unexpected(takeError(error));
    gint32 index = -1;
    g_variant_get(reply, "(h)", &index);
    g_variant_unref(reply);
    int fd = descriptors ? g_unix_fd_list_get(descriptors, index, &error) : -1;
    if (descriptors)
        g_object_unref(descriptors);
    if (fd < 0)
        return tl::unexpected(takeError(error));
    return fd;
}

void QZPowerAssertion::release(int id) {
    if (id >= 0)
        ::close(id);
}
