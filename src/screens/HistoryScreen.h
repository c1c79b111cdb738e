#pragma once

namespace Brellix {

class Scene;

// "Historial": every athlete's games as the hub kept them (see HistoryBrowser for what it shows).
class HistoryScreen {
  public:
    static constexpr const char* Name = "Historial";
    static void Build(Scene& scene);
};

}  // namespace Brellix
