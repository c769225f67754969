// What the server-parameter windows share beyond their steps: how each window is set
// up, the titles of its parameter-file dialogs and the read of a server's settings.
#pragma once

#include <QObject>
#include <QPushButton>
#include <QString>

#include "network/server_params_dialogs.h"

class QCheckBox;
class QLineEdit;

namespace ui {
class Form;
}

namespace network {

// Names the window, gives it the tool-window frame and puts the default access password
// into its password edit.
void SetUpServerWindow(ui::Form* form, const QString& name, QLineEdit* password);

// Connects the buttons every server window has: Button1 read, Button2 set, Button4 load,
// Button5 save, Button3 close.
template <class Window>
void ConnectServerButtons(Window* window) {
  QObject::connect(window->Button1, &QPushButton::clicked, window, &Window::Button1Click);
  QObject::connect(window->Button2, &QPushButton::clicked, window, &Window::Button2Click);
  QObject::connect(window->Button4, &QPushButton::clicked, window, &Window::Button4Click);
  QObject::connect(window->Button5, &QPushButton::clicked, window, &Window::Button5Click);
  QObject::connect(window->Button3, &QPushButton::clicked, window, &Window::Button3Click);
}

// The dialogs of a parameter file: "Запись параметров <what> в файл" and
// "Чтение параметров <what> из файла", with the file's extension.
ParamsFileDialogs ServerFileDialogs(const QString& what, const QString& extension);

// The edits a server's settings are read into.
struct ServerEdits {
  QLineEdit* code;     // "Код ошибки:"
  QLineEdit* name;     // DNS name
  QCheckBox* useName;  // connect by the DNS name
  QLineEdit* address;
  QLineEdit* port;
  QLineEdit* period;
};

// "Прочитать": the password checked, the DNS name of `server` (BFh), then the address,
// port and period of `networkNumber` (96h, its faults shown behind `heading`), then the
// success message when both reads were good.
void ReadServerSettings(const QLineEdit* password, int server, int networkNumber, const QString& heading,
                        const ServerEdits& edits);

}  // namespace network
