#pragma once

#include <QByteArray>

#include <optional>

// The first line read from `fd`, without its line ending ("\n" or "\r\n"). Reads at most
// a few kilobytes: a password is a line, not a file. nullopt when reading fails.
std::optional<QByteArray> read_password_line(int fd);

// Asks on the controlling terminal with echo off. nullopt when there is no terminal or the
// user pressed Ctrl-C or Ctrl-D on an empty line.
std::optional<QByteArray> ask_password_on_terminal(const char *prompt);
