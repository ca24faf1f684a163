#pragma once
// Finds a window's controls by their object names, the names the program gives them: the
// contract between the windows and the tests.
//
//   Named<QPushButton>(*form, "BtnGetAll")->click();

#include <QObject>
#include <QString>
#include <stdexcept>
#include <string>

// The child of root named name that is a T; throws when there is none, so that the test fails
// with the name instead of crashing.
template <class T>
T* Named(const QObject& root, const char* name) {
    T* found = root.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        throw std::runtime_error(std::string("no ") + T::staticMetaObject.className() + " named " +
                                 name);
    return found;
}
