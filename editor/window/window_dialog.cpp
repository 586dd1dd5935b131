/*
 * Builds an alert window whose layout is steered by invisible rows and whose keyboard focus is
 * held on its first field. Fields and cover() size these rows before adding them, as the alert
 * window derives its own size from its contents. Focus comes back by two paths, a key that reaches
 * the dialog itself and a focus change elsewhere on the desktop, and both end in takeTheKeys().
 * The rows and the note are members that the base class only refers to, so the destructor takes
 * them out first.
 */
#include "editor/window/window_dialog.h"

#include "editor/look/fonts.h"
#include "editor/theme/colour_themes.h"

#include <utility>

namespace tavrel
{

namespace
{
    // The field's text starts this far in and needs a little room after its end.
    constexpr int fieldTextMargins = 24;

    juce::Font fieldFont()
    {
        return uiFont (14.0f, false);
    }
}

WindowDialog::WindowDialog (const juce::String& title, const juce::String& messageText, juce::MessageBoxIconType icon,
                            juce::Component& associatedComponent, juce::LookAndFeel& lookAndFeel)
    : juce::AlertWindow (title, messageText, icon, &associatedComponent), message (messageText)
{
    setLookAndFeel (&lookAndFeel);
    const auto& theme = getCurrentTheme();
    setColour (backgroundColourId, theme.cardTop);
    setColour (textColourId, theme.text);
    setColour (outlineColourId, theme.accent2);
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

WindowDialog::~WindowDialog()
{
    // The desktop keeps a plain pointer to its listeners, so the dialog has to leave the list
    // before it is gone.
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    // The rows are members: the dialog lets go of them before they are destroyed.
    for (int i = getNumCustomComponents(); --i >= 0;)
        if (getCustomComponent (i) == &fieldWidthRow || getCustomComponent (i) == &coveringRow || getCustomComponent (i) == &fieldNote)
            removeCustomComponent (i);
    setLookAndFeel (nullptr);
}

void WindowDialog::addField (const juce::String& name, const juce::String& text, int minimumWidth, int maximumWidth)
{
    const int needed = juce::roundToInt (fieldFont().getStringWidthFloat (text)) + fieldTextMargins;
    // A text 300 pixels wide needs 324 with its margins; between limits of 200 and 400 the row
    // becomes 324, while a text of 500 is capped at 400. The row's present width counts too, so a
    // later, shorter field never narrows the dialog.
    const int width = juce::jmax (minimumWidth, fieldWidthRow.getWidth(), juce::jmin (needed, maximumWidth));
    // Sized before the field is added, because adding it lays the dialog out again and that layout
    // reads the row's width. The height of zero asks for width alone.
    fieldWidthRow.setSize (width, 0);
    if (fieldWidthRow.getParentComponent() == nullptr)
        addCustomComponent (&fieldWidthRow);

    addTextEditor (name, text);
    auto& field = *getTextEditor (name);
    // The dialog gives the keys to the first in this order when its window gets them:
    // the buttons came first, and what the user typed went to "Save" until a click.
    field.setExplicitFocusOrder (1);
    const auto& theme = getCurrentTheme();
    field.setColour (juce::TextEditor::backgroundColourId, theme.cardBottom);
    field.setColour (juce::TextEditor::textColourId, theme.text);
    field.setColour (juce::TextEditor::highlightColourId, theme.accent2.withAlpha (0.55f));
    field.setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::white);
    field.setColour (juce::TextEditor::outlineColourId, juce::Colours::white.withAlpha ((juce::uint8) 0x1F));
    field.setColour (juce::TextEditor::focusedOutlineColourId, theme.accent);
    field.setColour (juce::CaretComponent::caretColourId, theme.text);
    field.applyFontToAllText (fieldFont());
    // The text went in with addTextEditor, before the colours were set, and a new text colour
    // alone reaches only text inserted later.
    field.applyColourToAllText (theme.text);
    // As the field shows it when it gets the keys, whichever way they come.
    field.setHighlightedRegion ({ 0, field.getTotalNumChars() });
}

void WindowDialog::addFieldNote (const juce::String& name, std::function<juce::String (const juce::String&)> describe)
{
    // The field must have been added already; for an unknown name there is no note at all.
    auto* field = getTextEditor (name);
    if (field == nullptr)
        return;
    fieldNote.setFont (uiFont (13.0f, true));
    fieldNote.setColour (juce::Label::textColourId, getCurrentTheme().accent);
    fieldNote.setJustificationType (juce::Justification::topLeft);
    fieldNote.setBorderSize ({});
    fieldNote.setSize (fieldWidthRow.getWidth(), 34);
    // Holds a plain pointer to the field, but is kept in that field's own callback, so it goes
    // when the field does.
    const auto follow = [this, field, describe = std::move (describe)]
    {
        fieldNote.setText (describe (field->getText()), juce::dontSendNotification);
    };
    // Run once by hand, so the note fits the initial text before anything is typed.
    follow();
    field->onTextChange = follow;
    if (fieldNote.getParentComponent() == nullptr)
        addCustomComponent (&fieldNote);
}

void WindowDialog::resized()
{
    juce::AlertWindow::resized();
    // A dialog 500 wide gives a note 400 wide; the height stays as addFieldNote set it.
    fieldNote.setSize (proportionOfWidth (0.8f), fieldNote.getHeight());
}

juce::Button* WindowDialog::buttonFor (int result)
{
    // The alert window stores each button's result as its command ID, which is what identifies the
    // button here.
    for (auto* child : getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getCommandID() == result)
            return button;
    return nullptr;
}

juce::TextEditor* WindowDialog::firstField()
{
    for (auto* child : getChildren())
        if (auto* field = dynamic_cast<juce::TextEditor*> (child))
            return field;
    return nullptr;
}

bool WindowDialog::keyPressed (const juce::KeyPress& key)
{
    // The base class comes first, so that Return, Escape and the buttons' shortcuts keep working.
    if (juce::AlertWindow::keyPressed (key))
        return true;
    auto* field = firstField();
    // With the focus already inside the dialog, the field has had its chance at the key, and
    // passing it on could type it twice.
    if (field == nullptr || hasKeyboardFocus (true))
        return false;
    takeTheKeys();
    // Moving the focus does not deliver the key that caused it; without this call the first
    // character typed would be lost.
    return field->keyPressed (key);
}

void WindowDialog::globalFocusChanged (juce::Component* focused)
{
    // Reacts only while this is the foremost modal component, so a dialog opened on top of it
    // keeps its keys. The dialog's own parts are not blocked by it, so taking the focus does not
    // set this off again.
    if (focused != nullptr && isCurrentlyModal() && focused->isCurrentlyBlockedByAnotherModalComponent())
        takeTheKeys();
}

void WindowDialog::takeTheKeys()
{
    auto* field = firstField();
    if (field == nullptr)
    {
        grabKeyboardFocus();
        return;
    }
    // Read before the focus moves, since gaining it selects the whole text and the next key would
    // then replace what was typed.
    const auto selection = field->getHighlightedRegion();
    const int caret = field->getCaretPosition();
    field->grabKeyboardFocus();
    if (selection.isEmpty())
        field->setCaretPosition (caret);
    else
        field->setHighlightedRegion (selection);
}

void WindowDialog::cover (const juce::Component& dialogBeneath)
{
    // Inverts the alert window's sizing. The width is four fifths, rounded up: 501 gives 401, and
    // 125 % of that is 501 again. For the height, 300 beneath and 180 here leave a row of 110,
    // which takes 120 with its 10 of spacing. It measures the dialog as it stands, so fields and
    // buttons have to be added before.
    coveringRow.setSize ((dialogBeneath.getWidth() * 4 + 4) / 5, juce::jmax (0, dialogBeneath.getHeight() - getHeight() - 10));
    if (coveringRow.getParentComponent() == nullptr)
        addCustomComponent (&coveringRow);
    // Comes last, as adding the row changes the dialog's size.
    setCentrePosition (dialogBeneath.getBounds().getCentre());
}

void WindowDialog::setButtonAction (int result, std::function<void()> action)
{
    // Replaces the handler with which the alert window closes itself; a result that no button has
    // changes nothing.
    if (auto* button = buttonFor (result))
        button->onClick = std::move (action);
}

void WindowDialog::setKeyboardButton (int result)
{
    // First in the order the dialog gives the keys to when its window gets them.
    const auto* chosen = buttonFor (result);
    // Every button is given an order, so a later call moves the choice instead of leaving two
    // buttons first.
    for (auto* child : getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            button->setExplicitFocusOrder (button == chosen ? 1 : 2);
}

} // namespace tavrel
