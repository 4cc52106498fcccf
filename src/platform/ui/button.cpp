#include "platform/ui/button.h"

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/ui/canvas.h"

namespace tarmac {

void Button::Describe(TypeInfo<Button>& t) {
  t.Field("interactable", &Button::interactable)
      .Field("onClick", &Button::onClick)
      .RuntimeField("pressed", &Button::pressed)
      .RuntimeField("highlighted", &Button::highlighted)
      .RuntimeField("focused", &Button::focused)
      .Handler("Click", &Button::Click);
}
TARMAC_REGISTER(Button)

void Button::Click() {
  if (!interactable || !isActiveAndEnabled()) {
    engine().log.Info("Button on '" + gameObject().Path() + "' ignored a click: it is " +
                      (interactable ? "not active" : "not interactable"));
    return;
  }
  // Before the bindings: one of them may close the panel, and the canvas with it.
  if (Canvas* c = ClickSoundCanvasOf(gameObject())) {
    // A click is the interface's own sound: the pause menu's buttons must be heard while the
    // paused game's effects hold.
    AudioSource& click = *c->clickSound;
    click.ignorePause = true;
    click.Play();
  }
  InvokeBindings(onClick, *this, "onClick");
}

}  // namespace tarmac
