/* Corvane's skin: a Qt style sheet. Slate blue for commands, amber for the one that starts the
   work, soft grey-blue surfaces, white where the user types or reads. Fonts stay as the window
   sets them. */

QWidget#Form1 {
    background: #eef2f5;
}

QGroupBox {
    background: #f8fafb;
    border: 1px solid #c9d3db;
    border-radius: 6px;
    margin-top: 0px;
    padding-top: 0px;
    color: #2f4455;
}

QGroupBox::title {
    subcontrol-origin: padding;
    subcontrol-position: top left;
    left: 8px;
    top: 1px;
    padding: 0 4px;
    color: #2f5d7c;
}

/* Option buttons and the check box keep the platform's indicators, which show a real tick. */
QRadioButton, QCheckBox {
    background: #f8fafb;
    color: #1f2d38;
    spacing: 6px;
}

QLineEdit {
    background: #ffffff;
    color: #1f2d38;
    border: 1px solid #b8c4ce;
    border-radius: 4px;
    padding: 0px 6px;
    selection-background-color: #2f5d7c;
    selection-color: #ffffff;
}

QLineEdit:focus {
    border: 1px solid #2f5d7c;
}

QPushButton {
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #42708f, stop: 1 #33617f);
    color: #ffffff;
    border: 1px solid #2a5370;
    border-radius: 5px;
    padding: 0px 8px;
}

QPushButton:hover {
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #4d7d9d, stop: 1 #3c6b8a);
}

QPushButton:pressed {
    background: #27516d;
}

QPushButton:focus {
    border: 1px solid #f2b23e;
}

QPushButton#PushButton3 {
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #f5c160, stop: 1 #eaa93a);
    color: #2b2110;
    border: 1px solid #c98d25;
}

QPushButton#PushButton3:hover {
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #f8cb76, stop: 1 #efb550);
}

QPushButton#PushButton3:pressed {
    background: #d99a2e;
}

QTreeView {
    background: #ffffff;
    alternate-background-color: #f5f8fa;
    color: #1f2d38;
    border: 1px solid #b8c4ce;
    border-radius: 4px;
    selection-background-color: #2f5d7c;
    selection-color: #ffffff;
}

/* A focused list shows it: an amber frame, as a focused button has. */
QTreeView:focus {
    border: 1px solid #f2b23e;
}

QHeaderView::section {
    background: #e3e9ee;
    color: #2f4455;
    border: none;
    border-right: 1px solid #c9d3db;
    border-bottom: 1px solid #c9d3db;
    padding: 2px 6px;
}

QProgressBar {
    background: #ffffff;
    color: #1f2d38;
    border: 1px solid #b8c4ce;
    border-radius: 4px;
    text-align: center;
}

QProgressBar::chunk {
    background: #8fb5cf;
    border-radius: 3px;
}

QToolTip {
    background: #fffdf6;
    color: #1f2d38;
    border: 1px solid #c9b88a;
    padding: 3px;
}

QScrollBar:vertical {
    background: #f1f4f6;
    width: 12px;
    margin: 0px;
}

QScrollBar::handle:vertical {
    background: #c3ced7;
    border-radius: 4px;
    min-height: 24px;
    margin: 2px;
}

QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical {
    height: 0px;
}

QScrollBar:horizontal {
    background: #f1f4f6;
    height: 12px;
    margin: 0px;
}

QScrollBar::handle:horizontal {
    background: #c3ced7;
    border-radius: 4px;
    min-width: 24px;
    margin: 2px;
}

QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal {
    width: 0px;
}
