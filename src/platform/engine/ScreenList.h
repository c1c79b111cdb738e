#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Brellix {

class Scene;

// The application's ordered list of screens. A load is asked for at any time and carried out at
// the end of the frame: every object not marked to survive is destroyed, then the screen's layout
// builds its objects.
class ScreenList {
  public:
    using Layout = std::function<void(Scene&)>;

    // Returns the new screen's index.
    int Register(std::string name, Layout layout);

    // False (and nothing happens) for an unknown name or index.
    bool Load(std::string_view name);
    bool Load(int index);

    int CurrentIndex() const { return _current; }  // -1 before the first load
    std::string_view CurrentName() const;
    int IndexOf(std::string_view name) const;
    int Count() const { return static_cast<int>(_screens.size()); }
    const std::string& NameAt(int index) const { return _screens.at(index).name; }

    void ApplyPendingLoad(Scene& scene);

  private:
    struct Screen {
        std::string name;
        Layout layout;
    };
    std::vector<Screen> _screens;
    int _current = -1;
    std::optional<int> _pending;
};

}  // namespace Brellix
