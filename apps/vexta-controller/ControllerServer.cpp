/*
 * Serves one controller description over HTTP on the loopback address. The constructor registers
 * every route. Bind then chooses the port, and Serve blocks in the listen loop until Stop, called
 * from another thread, ends it. Each route first applies the fault options: refusal answers 503,
 * and every route but ping waits delayMs before it answers.
 */
#include "ControllerServer.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <httplib.h>

#include "ControllerProtocol.h"

namespace vexta::controller {

namespace {

void Answer(httplib::Response& response, int status, const nlohmann::json& body) {
    // Sets the status and sends the body serialized as JSON text.
    response.status = status;
    response.set_content(body.dump(), "application/json");
}

} // namespace

ControllerServer::ControllerServer(ControllerDescription description, ServerOptions options)
    : mDescription(std::move(description)), mOptions(options),
      mServer(std::make_unique<httplib::Server>()) {
    Route();
}

ControllerServer::~ControllerServer() = default;

int ControllerServer::Bind(int port) {
    // Port 0 lets the system pick a free port, which is returned here; a fixed port comes back
    // unchanged, or -1 when it cannot be bound.
    if (port == 0)
        return mServer->bind_to_any_port("127.0.0.1");
    return mServer->bind_to_port("127.0.0.1", port) ? port : -1;
}

bool ControllerServer::Serve() {
    // Blocks until the loop is stopped or fails; mServeEnded then lets a waiting Stop return even
    // when the loop never ran.
    bool const served = mServer->listen_after_bind();
    mServeEnded.store(true);
    return served;
}

void ControllerServer::Stop() {
    // httplib drops a stop that comes before its loop runs, and the loop would
    // then serve forever: a stop right after the start waits for the loop.
    while (!mServer->is_running() && !mServeEnded.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    mServer->stop();
}

void ControllerServer::Route() {
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
    // Every answer passes the fault options first.
    auto serve = [this](std::string_view path, bool delayed, Handler handler) {
        mServer->Get(std::string(path), [this, delayed, handler](const httplib::Request& request,
                                                                 httplib::Response& response) {
            // Refusal is checked before the delay, so a refused request is answered at once.
            if (mOptions.refuse) {
                Answer(response, 503, {{"error", "the controller refuses requests"}});
                return;
            }
            if (delayed && mOptions.delayMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(mOptions.delayMs));
            handler(request, response);
        });
    };

    // Ping skips the delay so a liveness check stays fast, but it is still refused when refuse is
    // set.
    serve(kPingPath, false, [this](const httplib::Request&, httplib::Response& response) {
        Answer(response, 200, {{"name", mDescription.Name()}});
    });
    serve(kLaunchPath, true, [this](const httplib::Request& request, httplib::Response& response) {
        Answer(
            response, 200,
            mDescription.Launch(request.get_param_value("lang"), request.get_param_value("keys")));
    });
    serve(kTonersPath, true, [this](const httplib::Request&, httplib::Response& response) {
        Answer(response, 200, mDescription.Toners());
    });
    serve(kTraysPath, true, [this](const httplib::Request&, httplib::Response& response) {
        Answer(response, 200, mDescription.Trays());
    });
    serve(kDeviceLinkProfilesPath, true,
          [this](const httplib::Request&, httplib::Response& response) {
              Answer(response, 200, mDescription.DeviceLinkProfiles());
          });
    serve(kFreeFormMastersPath, true, [this](const httplib::Request&, httplib::Response& response) {
        Answer(response, 200, mDescription.FreeFormMasters());
    });
    serve(kCalibrationPath, true,
          [this](const httplib::Request& request, httplib::Response& response) {
              auto lines = mDescription.Calibration(request.get_param_value("profile"));
              // An unknown profile gets a 404, which the protocol does not count as a refusal.
              if (lines)
                  Answer(response, 200, *lines);
              else
                  Answer(response, 404, {{"error", "unknown profile"}});
          });
    serve(kTintGuardPath, true, [this](const httplib::Request&, httplib::Response& response) {
        Answer(response, 200, mDescription.TintGuard());
    });
    serve(kPreviewCountPath, true,
          [this](const httplib::Request& request, httplib::Response& response) {
              Answer(response, 200, mDescription.PreviewCount(request.get_param_value("arg")));
          });
}

} // namespace vexta::controller
