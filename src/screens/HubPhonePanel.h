#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "pods/PodService.h"

namespace Brellix {

// "Añadir teléfono": the QR code and the address of the phones' page, with this screen's token,
// and how many phones are there. Opened from a button on `host` (the pairing panel), drawn over
// every panel until "Cerrar".
class HubPhonePanel : public Component {
  public:
    struct Parts {
        Ref<HubPhonePanel> panel;
        Ref<Button> open;
        Ref<Image> code;
        Ref<Text> url;
    };

    static Parts Build(Object& canvas, Object& host, PodService& pods);

    Ref<PodService> pods;
    Ref<Text> present;
    Ref<Image> code;
    Ref<Text> url;
    Ref<Text> help;  // how to open the page, or why no phone can

  protected:
    void Update() override;

  private:
    void ShowAddress(const PodService& service);

    int _shown = -1;
    bool _addressShown = false;
    std::string _address;
};

}  // namespace Brellix
