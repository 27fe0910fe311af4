#!/usr/bin/env python3
"""scripts/check-rules.py on a scratch tree: quiet on a clean one, and one
planted breach of each rule makes it fail and name the file and line."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                      "scripts", "check-rules.py")

CLEAN = {
    "src/platform/errors.h": '#pragma once\n#include <string>\n',
    "src/storage/bank.cpp": '#include "storage/bank.h"\n#include "platform/errors.h"\n'
                            '#include "kvizor/installation_settings.h"\n',
    "src/dialogs/login.cpp": '#include "shell/session.h"\n// connect(a, b) in a comment\n',
    "src/dialogs/qt/login_window.cpp":
        '#include "dialogs/login.h"\n#include "controls/qt/qor_btn.h"\n#include <QDialog>\n'
        'void LoginWindow::Wire() {\n  GuardedConnect(button, &QPushButton::clicked, this, Go);\n'
        '  QObject::disconnect(button);\n}\n'
        'void LoginWindow::keyPressEvent(QKeyEvent* event) {\n'
        '  RunGuarded([&] { Key(event); });\n}\n',
    "src/platform/qt/guarded.h":
        '#pragma once\ninline void GuardedConnect() { QObject::connect(a, b, c, d); }\n',
    "tests/dialogs/login_test.cpp": '#include "app/session_hooks.h"\n#include <QTest>\n',
    "src/platform/share_probe.cpp": 'int Probe(int fd) { return ::connect(fd, addr, size); }\n',
    "tools/appeal/plan.cpp": '#include "appeal/appeal_record.h"\n#include "common/cli.h"\n'
                             '#include "testwindow/task_order.h"\n',
    "tools/main.cpp": '#include "authors/commands.h"\n#include "organisers/commands.h"\n',
}

# (file, text, the line the script must name)
BREACHES = [
    ("src/storage/upward.cpp", '#include "platform/errors.h"\n#include "shell/session.h"\n', 2),
    ("src/dialogs/sideways.cpp", '#include "testwindow/leader.h"\n', 1),
    ("src/platform/generated.cpp", '#include "kvizor/installation_settings.h"\n', 1),
    ("src/shell/plain_widget.cpp", '#include "controls/qt/qor_btn.h"\n', 1),
    ("src/shell/plain_qt.cpp", '#include <QWidget>\n', 1),
    ("src/dialogs/climbs.cpp", '#include "../shell/session.h"\n', 1),
    ("tools/composition.cpp", '#include "app/session_hooks.h"\n', 1),
    ("fuzz/widget.cpp", '#include "controls/qt/bin_btn.h"\n', 1),
    ("tools/organisers/sideways.cpp", '#include "common/cli.h"\n#include "authors/report_json.h"\n', 2),
    ("tools/common/upward.cpp", '#include "appeal/appeal_record.h"\n', 1),
    ("src/storage/tool.cpp", '#include "common/protocol_file.h"\n', 1),
    ("src/dialogs/qt/raw.cpp", 'void W::Wire() {\n  connect(a, &A::b, this, C);\n}\n', 2),
    ("src/shell/qt/raw_qualified.cpp", 'void W::Wire() {\n  QObject::connect(a, b, c, d);\n}\n', 2),
    ("src/shell/qt/raw_subclass.cpp", 'void W::Wire() {\n  QWidget::connect(a, b, c, d);\n}\n', 2),
    ("src/dialogs/qt/raw_arrow.cpp", 'void W::Wire() {\n  button_->connect(a, b, c);\n}\n', 2),
    ("src/dialogs/qt/raw_dot.cpp", 'void W::Wire() {\n  timer.connect (a, b, c);\n}\n', 2),
    ("tools/authors/raw.cpp", 'void Show() {\n  QObject::connect(a, b, c, d);\n}\n', 2),
    ("src/testwindow/qt/unguarded.cpp",
     '#include "testwindow/leader.h"\nvoid TFM_Leader::closeEvent(QCloseEvent* event) {\n'
     '  leader_.Close();\n}\n', 2),
    ("src/testwindow/qt/inline.h",
     'class Filter : public QObject {\n protected:\n'
     '  bool eventFilter(QObject* o, QEvent* e) override {\n    return Take(e);\n  }\n};\n', 3),
]


def write_tree(root, files):
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


def run_script(root):
    return subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)


class CheckRulesTest(unittest.TestCase):
    def test_clean_tree_passes(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, CLEAN)
            result = run_script(root)
            self.assertEqual(result.returncode, 0, result.stdout)
            self.assertEqual(result.stdout, "")

    def test_each_breach_fails_naming_file_and_line(self):
        for rel, text, line in BREACHES:
            with self.subTest(rel), tempfile.TemporaryDirectory() as root:
                write_tree(root, {**CLEAN, rel: text})
                result = run_script(root)
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertEqual(result.stdout.splitlines()[0].split(": ")[0], f"{rel}:{line}")
                self.assertEqual(len(result.stdout.splitlines()), 1, result.stdout)


if __name__ == "__main__":
    unittest.main()
