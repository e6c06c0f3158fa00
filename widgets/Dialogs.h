#pragma once
// The modal message box and the delivery of events: every event handler runs inside Deliver,
// which reports an error that escapes the handler in an error box and goes on.

#include <QString>

#include <functional>

namespace widgets {

enum class BoxKind { Message, Error };

// Replaces the boxes (tests record them); an empty handler restores the real modal boxes.
using BoxHandler = std::function<void(BoxKind, const QString&)>;
void SetBoxHandler(BoxHandler handler);

// A modal box with one line of text and an OK button.
void ShowMessage(const QString& text);
void ShowError(const QString& text);

// Runs the handler; an exception that leaves it is shown in an error box. What the handler had
// done before stays.
void Deliver(const std::function<void()>& handler);

} // namespace widgets
