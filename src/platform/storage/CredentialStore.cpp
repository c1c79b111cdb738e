#include "platform/storage/CredentialStore.h"

#include <libsecret/secret.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "platform/log/Log.h"

namespace Brellix {
namespace {

// With no flags set, the schema name takes part in matching, so a lookup finds only items stored
// under this name with the same key. The static object outlives every call that points to it.
const SecretSchema& Schema() {
    static const SecretSchema schema = {
        "org.brellix.Credential",
        SECRET_SCHEMA_NONE,
        {{"key", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr};
    return schema;
}

// GLib finds the session bus through this variable or the per-user socket; with neither it
// would try to autolaunch one, which can hang under X.
bool SessionBusKnown() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && address[0] != '\0')
        return true;
    // A relative path is not accepted. The overload with an error code gives false for a missing
    // or unreadable path instead of throwing.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    return runtime && runtime[0] == '/' &&
           std::filesystem::is_socket(std::filesystem::path(runtime) / "bus", error);
}

// The completion of one asynchronous call. Freed by the waiter, or by the callback when the
// waiter gave up before it came.
struct Pending {
    // Null until the completion arrives, which is what Await's loop tests. No lock is needed: the
    // callback runs while the waiting thread iterates the context.
    GAsyncResult* result = nullptr;
    bool abandoned = false;
};

void OnReady(GObject*, GAsyncResult* result, gpointer data) {
    auto* pending = static_cast<Pending*>(data);
    if (pending->abandoned) {
        delete pending;
        return;
    }
    // The callback only borrows the result, so a reference is taken to keep it alive until the
    // waiter uses it.
    pending->result = G_ASYNC_RESULT(g_object_ref(result));
}

using Starter = std::function<void(GCancellable*, GAsyncReadyCallback, gpointer)>;

// Starts a call and runs `context` until it completes. Past `limit` the call is cancelled; if
// even the cancellation does not come back within a second, the wait is given up. Returns the
// result (owned by the caller), or nullptr when the call did not complete.
GAsyncResult* Await(GMainContext* context, std::chrono::milliseconds limit, const Starter& start) {
    // GLib delivers a completion to the context that was the thread default when the call started,
    // so this must come before `start`. Without it the loop below would wait on a context where
    // nothing arrives.
    g_main_context_push_thread_default(context);
    GCancellable* cancellable = g_cancellable_new();
    auto* pending = new Pending;
    start(cancellable, &OnReady, pending);

    // Monotonic time is in microseconds and the limit in milliseconds: 5000 ms adds 5,000,000.
    // Changes to the wall clock do not affect it.
    gint64 deadline = g_get_monotonic_time() + limit.count() * 1000;
    bool cancelled = false;
    while (!pending->result) {
        gint64 now = g_get_monotonic_time();
        if (now >= deadline) {
            if (cancelled)
                break;
            // Cancelling does not end the wait by itself. The call still completes, normally with
            // a cancellation error, and that completion is given one more second to arrive.
            g_cancellable_cancel(cancellable);
            cancelled = true;
            deadline = now + G_USEC_PER_SEC;
            continue;
        }
        // Sleep until something happens on the context or the deadline comes.
        GSource* wake = g_timeout_source_new(static_cast<guint>((deadline - now) / 1000 + 1));
        // The callback has nothing to do; the timer exists to end the blocking iteration. Its
        // delay is rounded up, so 1500 microseconds left become 2 ms and the loop never spins on a
        // zero delay.
        g_source_set_callback(
            wake, [](gpointer) { return G_SOURCE_REMOVE; }, nullptr, nullptr);
        g_source_attach(wake, context);
        g_main_context_iteration(context, TRUE);
        // Removed on each turn, fired or not, or unused timers would pile up on the context when
        // other events wake it.
        g_source_destroy(wake);
        g_source_unref(wake);
    }
    GAsyncResult* result = pending->result;
    if (result) {
        delete pending;
    } else {
        // The call still holds this pointer, so freeing it here would leave OnReady writing to
        // freed memory. From now on OnReady owns it.
        pending->abandoned = true;
    }
    g_object_unref(cancellable);
    g_main_context_pop_thread_default(context);
    return result;
}

// Takes over `error` and frees it, so the caller must not use its pointer afterwards. A null error
// gives the fallback.
std::string Message(GError* error, std::string_view fallback) {
    std::string text = error && error->message ? error->message : std::string(fallback);
    g_clear_error(&error);
    return text;
}

}  // namespace

struct CredentialStore::Session {
    // A context of its own means that waiting here does not run sources attached to the
    // application's default context.
    GMainContext* context = g_main_context_new();
    SecretService* service = nullptr;

    Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    // The context must outlive the service. The drain does not block and stops after 100 steps, so
    // destruction cannot hang; late completions of abandoned calls that are ready by then free
    // their Pending here.
    ~Session() {
        if (service)
            g_object_unref(service);
        // Dropping the service queues its clean-up on this context; run it before letting go.
        for (int i = 0; i < 100 && g_main_context_iteration(context, FALSE); ++i) {
        }
        g_main_context_unref(context);
    }

    using Result = std::unique_ptr<GAsyncResult, void (*)(gpointer)>;
    using Call =
        std::function<void(GHashTable* attributes, GCancellable*, GAsyncReadyCallback, gpointer)>;

    // Runs one call on the item stored under `key` and returns its result; empty when no
    // answer came within `limit`.
    Result Run(std::chrono::milliseconds limit, std::string_view key, const Call& call) {
        std::string name(key);
        GHashTable* attributes = secret_attributes_build(&Schema(), "key", name.c_str(), nullptr);
        GAsyncResult* result =
            Await(context, limit, [&](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
                call(attributes, c, cb, d);
            });
        g_hash_table_unref(attributes);
        return Result(result, &g_object_unref);
    }
};

// Does not contact the service; the first operation does.
CredentialStore::CredentialStore(std::chrono::milliseconds limit)
    : _limit(limit), _session(std::make_unique<Session>()) {}

CredentialStore::~CredentialStore() = default;

void CredentialStore::MarkUnavailable(std::string_view reason) {
    if (!_storeFailed)
        _state = State::Unavailable;
    _problem = "No se pueden guardar las credenciales en este equipo: " + std::string(reason);
    Log::Warning(_problem);
}

bool CredentialStore::Available() {
    return !Open().IsError() && !_storeFailed;
}

Status CredentialStore::Open() {
    if (_state == State::Available)
        return {};
    if (_state == State::Unavailable)
        return Error{_problem};
    if (!SessionBusKnown()) {
        MarkUnavailable("no hay bus de sesión D-Bus");
        return Error{_problem};
    }
    GAsyncResult* result =
        Await(_session->context, _limit, [](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
            secret_service_open(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_OPEN_SESSION, c, cb,
                                d);
        });
    if (!result) {
        MarkUnavailable("el servicio de secretos no responde");
        return Error{_problem};
    }
    GError* error = nullptr;
    _session->service = secret_service_open_finish(result, &error);
    g_object_unref(result);
    if (!_session->service) {
        MarkUnavailable(Message(error, "servicio de secretos no disponible"));
        return Error{_problem};
    }
    _state = State::Available;
    return {};
}

ErrorOr<std::optional<std::string>> CredentialStore::Get(std::string_view key) {
    TRY(Open());
    const std::string failed = "No se puede leer la credencial " + std::string(key) + ": ";
    SecretService* service = _session->service;
    Session::Result result = _session->Run(
        _limit, key,
        [&](GHashTable* attributes, GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
            secret_service_lookup(service, &Schema(), attributes, c, cb, d);
        });
    if (!result)
        return Error{failed + "sin respuesta"};
    GError* error = nullptr;
    SecretValue* value = secret_service_lookup_finish(service, result.get(), &error);
    if (!value) {
        if (error)
            return Error{failed + Message(error, "")};
        return std::optional<std::string>();  // none stored
    }
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    std::string secret(bytes, length);
    secret_value_unref(value);
    return std::optional<std::string>(std::move(secret));
}

Status CredentialStore::Set(std::string_view key, std::string_view secret) {
    TRY(Open());
    if (_storeFailed)
        return Error{_problem};
    SecretService* service = _session->service;
    SecretValue* value =
        secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain");
    std::string label = "Brellix: " + std::string(key);
    Session::Result result = _session->Run(
        _limit, key,
        [&](GHashTable* attributes, GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
            secret_service_store(service, &Schema(), attributes, SECRET_COLLECTION_DEFAULT,
                                 label.c_str(), value, c, cb, d);
        });
    secret_value_unref(value);
    GError* error = nullptr;
    if (result && secret_service_store_finish(service, result.get(), &error))
        return {};
    _storeFailed = true;
    MarkUnavailable(result ? Message(error, "error desconocido") : "sin respuesta");
    return Error{_problem};
}

Status CredentialStore::Remove(std::string_view key) {
    TRY(Open());
    const std::string failed = "No se puede borrar la credencial " + std::string(key) + ": ";
    SecretService* service = _session->service;
    Session::Result result = _session->Run(
        _limit, key,
        [&](GHashTable* attributes, GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
            secret_service_clear(service, &Schema(), attributes, c, cb, d);
        });
    if (!result)
        return Error{failed + "sin respuesta"};
    GError* error = nullptr;
    if (!secret_service_clear_finish(service, result.get(), &error) && error)
        return Error{failed + Message(error, "")};  // no error: there was nothing to remove
    return {};
}

}  // namespace Brellix
