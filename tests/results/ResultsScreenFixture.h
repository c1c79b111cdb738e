#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/EngineFixture.h"
#include "platform/files/ScopedEnv.h"
#include "platform/files/TempFolder.h"
#include "platform/media/ScreenCapture.h"
#include "platform/share/ShareSheet.h"
#include "platform/ui/UiFactory.h"
#include "results/ResultsPanel.h"
#include "results/ScoreboardUI.h"

namespace Brellix::Testing {

// A share sheet that only remembers what it was handed, and can be told to refuse.
class RecordingShareSheet final : public ShareSheet {
  public:
    std::vector<std::vector<std::filesystem::path>> shares;
    std::optional<std::string> failure;

    std::vector<std::filesystem::path> opened;
    std::optional<std::string> lateFailure;

    Status Share(std::span<const std::filesystem::path> files) override {
        shares.emplace_back(files.begin(), files.end());
        return Outcome();
    }
    Status OpenFolder(const std::filesystem::path& folder) override {
        opened.push_back(folder);
        return Outcome();
    }
    std::optional<Error> TakeLateFailure() override {
        if (!lateFailure)
            return std::nullopt;
        return Error{*std::exchange(lateFailure, std::nullopt)};
    }

  private:
    Status Outcome() const {
        if (failure)
            return Error{*failure};
        return {};
    }
};

// A screen capture that writes down each request with the frame it came in.
class RecordingCapture final : public ScreenCapture {
  public:
    struct Entry {
        std::filesystem::path path;
        std::uint64_t frame;
    };
    explicit RecordingCapture(std::vector<std::string>& journal) : _journal(journal) {}
    std::vector<Entry> requests;

    void Request(const std::filesystem::path& path) override {
        const auto frame = Engine::Current().FrameCount();
        requests.push_back({path, frame});
        _journal.push_back("capture " + std::to_string(frame));
    }

  private:
    std::vector<std::string>& _journal;
};

// The results panel on a canvas, with the application's folders moved into a fresh folder and a
// recording share sheet.
class ResultsScreenTest : public EngineTest {
  protected:
    ScopedTempDir home;
    ScopedEnv dataHome{"XDG_DATA_HOME", (home.path() / "data").string()};
    ScopedEnv cacheHome{"XDG_CACHE_HOME", (home.path() / "cache").string()};
    ScopedEnv documents{"XDG_DOCUMENTS_DIR", (home.path() / "documents").string()};
    RecordingShareSheet shareSheet;
    Object& canvas = scene().Add(UiFactory::MakeCanvas("Canvas"));
    ScoreboardUI& ui = ResultsPanel::Build(canvas, {0, 0, 720, 1280});

    ResultsScreenTest() { ui.shareSheet = Ref<ShareSheet>(shareSheet); }

    std::filesystem::path ResultsFolder() const { return home.path() / "documents" / "Brellix"; }
    std::filesystem::path DataFolder() const { return home.path() / "data" / "brellix"; }
};

}  // namespace Brellix::Testing
