// Saving and printing the symbol picture for a window: the save dialog, the
// printer and the messages that tell the user what went wrong. The file
// format and the print geometry are in app/picturefile.h.
#pragma once

#include "symbology/canvas.h"

#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

// The save dialog's settings, kept by the window between runs.
struct TSaveDialogSettings {
    QStringList Filter; // Qt name filters, from SaveDialogFilters
    QString InitialDir; // empty: the dialog's own choice
};

// Asks for a file name (suggested: fileBaseName + ".bmp") and writes the
// picture there as a bitmap file. Nothing is written for an empty picture;
// a failure is reported in a message box over parent.
void savePictureAs(QWidget* parent, const TSaveDialogSettings& settings,
                   const QString& fileBaseName, const TImage& Image);

// Prints the picture on printer, enlarged by the printer's resolution over
// the screen's (screenDpiY), from the page's top-left corner; an empty
// picture prints an empty page. Without an installed printer, unless the
// printer writes a file, the user is told so and nothing is printed. A
// failure to start the document or to finish it is told in a message box.
void printPicture(QWidget* parent, QPrinter& printer, const TImage& Image, int screenDpiY);

// The printer setup dialog over parent: it chooses the printer and its
// settings for later prints and confirms with OK; it prints nothing.
void setUpPrinter(QWidget* parent, QPrinter& printer);
