// The default error box: an exception leaving a handler of ours is caught at the handler's edge, shown with
// its text, and the program carries on (Qt would end the process).
#pragma once

#include <exception>
#include <functional>
#include <utility>

#include <QObject>

#include <QApplication>

namespace app {

// Shows the exception's text in an error box captioned with the application caption.
void ShowDefaultErrorBox(const std::exception_ptr& Error);

// Runs Handler; an exception leaving it goes to the default error box. Every slot and event handler of the
// program runs its body through it. False when the handler failed.
bool GuardedCall(const std::function<void()>& Handler);

// Wraps a slot: connect(button, &QPushButton::clicked, Guarded([&] { ... })). The wrapper takes exactly the
// arguments the handler takes, so Qt still drops the signal's arguments the handler does not want.
template <class F>
auto Guarded(F Handler) {
  return [Handler = std::move(Handler)](auto&&... Args)
             -> decltype(void(std::declval<const F&>()(std::forward<decltype(Args)>(Args)...))) {
    GuardedCall([&] { Handler(std::forward<decltype(Args)>(Args)...); });
  };
}

// Connects a signal to a handler of ours through Guarded: an exception never unwinds into Qt's own code
// (built without unwind tables), it reaches the error box.
template <class Sender, class Signal, class F>
QMetaObject::Connection GuardedConnect(const Sender* Source, Signal Sig, const QObject* Context, F Handler,
                                       Qt::ConnectionType Type = Qt::AutoConnection) {
  return QObject::connect(Source, Sig, Context, Guarded(std::move(Handler)), Type);
}

// The program's application object: the last net for an exception thrown inside any event delivery.
class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* Receiver, QEvent* Event) override;
};

}  // namespace app
