/*
 * Shows a modal list of alarms and, on top of it, a second dialog for one alarm. Neither keeps
 * alarms itself: rows are read from the owner, each edit goes to the owner at once, and the owner
 * answers with a problem text that is empty on success. After an edit the list is rebuilt from the
 * owner, so it shows what was really stored. The slots capture locals by reference, which works
 * because both functions stay in exec() until their dialog is finished.
 */
#include "platform/qt/QtAlarmsDialog.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <array>

namespace platform {

namespace {

// Reads the bytes as UTF-8, the encoding toStdString() writes on the way back, so Japanese text
// survives the round trip through a widget.
QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Blocks in its own event loop until the box is dismissed, so a caller rebuilds its list or
// returns to its dialog only afterwards.
void Warn(QWidget* over, const QString& title, const std::string& problem)
{
    QMessageBox box(QMessageBox::Warning, title, Q(problem), QMessageBox::Ok, over);
    // What the user typed, never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// One alarm's dialog; true when OK saved it.
bool EditAlarm(QWidget* parent, const AlarmsDialog& texts, AlarmsDialogOwner& owner,
               std::optional<std::size_t> row, AlarmFields fields)
{
    // The fields parameter is this function's own copy: the widgets start from it and OK writes
    // into it, so Cancel leaves the caller's values alone. A row of nullopt is passed on to Apply
    // unchanged and stands for a new alarm.
    QDialog dialog(parent);
    dialog.setWindowTitle(Q(texts.alarmCaption));
    auto* form = new QFormLayout(&dialog);  // each widget owned by the dialog

    auto* time = new QTimeEdit(QTime::fromString(Q(fields.time), QStringLiteral("HH:mm:ss")), &dialog);
    time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    time->setObjectName(QStringLiteral("time"));
    form->addRow(Q(texts.time), time);

    auto* days = new QWidget(&dialog);
    auto* dayRow = new QHBoxLayout(days);
    dayRow->setContentsMargins(0, 0, 0, 0);
    std::array<QCheckBox*, 7> day{};
    for (int i = 1; i <= 7; ++i) {  // from Monday
        // Bit and array index 0 are Sunday, while the boxes are laid out Monday first: i = 1 gives
        // 1, i = 6 gives 6, and i = 7 wraps to 0, putting Sunday last.
        const int weekday = i % 7;
        day[static_cast<std::size_t>(weekday)] = new QCheckBox(Q(texts.dayNames[weekday]), days);
        day[static_cast<std::size_t>(weekday)]->setChecked((fields.days >> weekday) & 1);
        dayRow->addWidget(day[static_cast<std::size_t>(weekday)]);
    }
    // Sets all seven boxes, so a preset replaces the earlier choice instead of adding to it. The
    // boxes alone hold the state; fields.days is not touched before OK.
    const auto preset = [&day](std::uint8_t mask) {
        for (int weekday = 0; weekday < 7; ++weekday) {
            day[static_cast<std::size_t>(weekday)]->setChecked((mask >> weekday) & 1);
        }
    };
    // The masks use the same bits as the boxes: 0x3E is binary 0111110, bits 1 to 5, Monday to
    // Friday; 0x41 is 1000001, bits 0 and 6, Sunday and Saturday.
    for (const auto& [text, mask] : {std::pair<std::string, std::uint8_t>{texts.everyDay, 0x7F},
                                     {texts.weekdays, 0x3E},
                                     {texts.weekends, 0x41}}) {
        auto* button = new QPushButton(Q(text), days);
        // The mask is copied into the slot because the loop's variable is gone by the time the
        // button is clicked; preset is copied too, but still refers to the array of boxes.
        QObject::connect(button, &QPushButton::clicked, days, [preset, mask = mask] { preset(mask); });
        dayRow->addWidget(button);
    }
    form->addRow(Q(texts.days), days);

    auto* label = new QLineEdit(Q(fields.label), &dialog);
    label->setObjectName(QStringLiteral("label"));
    form->addRow(Q(texts.label), label);

    auto* soundRow = new QWidget(&dialog);
    auto* soundLine = new QHBoxLayout(soundRow);
    soundLine->setContentsMargins(0, 0, 0, 0);
    auto* sound = new QLineEdit(Q(fields.sound), soundRow);
    sound->setObjectName(QStringLiteral("sound"));
    sound->setMinimumWidth(sound->fontMetrics().averageCharWidth() * 40);
    auto* choose = new QPushButton(Q(texts.choose), soundRow);
    auto* play = new QPushButton(Q(texts.play), soundRow);
    soundLine->addWidget(sound);
    soundLine->addWidget(choose);
    soundLine->addWidget(play);
    QObject::connect(choose, &QPushButton::clicked, &dialog, [&] {
        const QString chosen = QFileDialog::getOpenFileName(
            &dialog, Q(texts.sound), QFileInfo(sound->text()).absolutePath(), Q(texts.waveFilter));
        // A cancelled file dialog returns an empty string, which must not wipe the path already
        // there.
        if (!chosen.isEmpty()) {
            sound->setText(chosen);
        }
    });
    // Plays the path as it stands in the line, so a sound can be tried before OK saves it.
    QObject::connect(play, &QPushButton::clicked, &dialog,
                     [&] { owner.Play(sound->text().toStdString()); });
    form->addRow(Q(texts.sound), soundRow);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(Q(texts.ok));
    buttons->button(QDialogButtonBox::Cancel)->setText(Q(texts.cancel));
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        fields.time = time->time().toString(QStringLiteral("HH:mm:ss")).toStdString();
        // Rebuilt from zero, since OK can be pressed again after a refused attempt and days
        // unticked in between must vanish. Sunday and Monday ticked give 1 | 2 = 3.
        fields.days = 0;
        for (int weekday = 0; weekday < 7; ++weekday) {
            if (day[static_cast<std::size_t>(weekday)]->isChecked()) {
                fields.days = static_cast<std::uint8_t>(fields.days | (1u << weekday));
            }
        }
        fields.label = label->text().toStdString();
        fields.sound = sound->text().toStdString();
        const std::string problem = owner.Apply(row, fields);
        // Only an accepted alarm closes the dialog; after a problem it stays open with everything
        // typed still in place.
        if (problem.empty()) {
            dialog.accept();
        } else {
            Warn(&dialog, dialog.windowTitle(), problem);
        }
    });
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace

void RunAlarmsDialog(QWidget* parent, const AlarmsDialog& texts, AlarmsDialogOwner& owner)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(Q(texts.caption));
    auto* layout = new QVBoxLayout(&dialog);  // each widget owned by the dialog
    auto* list = new QTreeWidget(&dialog);
    list->setObjectName(QStringLiteral("alarms"));
    list->setRootIsDecorated(false);
    list->setColumnCount(6);
    QStringList headers;
    for (const std::string& column : texts.columns) {
        headers << Q(column);
    }
    list->setHeaderLabels(headers);
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(list);

    // True while fill builds the list. Setting an item's flags or check state emits itemChanged
    // just as a click does, and without this guard each rebuild would call SetOn for its own rows.
    bool filling = false;
    std::vector<AlarmListRow> rows;
    // Rebuilds list and rows together, so an item's index in the tree is also its index in rows
    // and for the owner. The selection is clamped: after removing row 2 of three, select 2 becomes
    // 1, and -1 for no selection becomes 0.
    const auto fill = [&](int select) {
        filling = true;
        rows = owner.Rows();
        list->clear();
        for (const AlarmListRow& row : rows) {
            auto* item = new QTreeWidgetItem(
                list, QStringList{QString(), Q(row.time), Q(row.days), Q(row.label), Q(row.sound),
                                  Q(row.state)});
            if (row.editable) {
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(0, row.on ? Qt::Checked : Qt::Unchecked);
            }
        }
        if (!rows.empty()) {
            list->setCurrentItem(list->topLevelItem(std::min<int>(std::max(select, 0),
                                                                  static_cast<int>(rows.size()) - 1)));
        }
        filling = false;
    };
    // Gives nullopt when nothing is selected, as in an empty list, where indexOfTopLevelItem
    // returns -1.
    const auto current = [&]() -> std::optional<std::size_t> {
        const int at = list->indexOfTopLevelItem(list->currentItem());
        return at >= 0 && static_cast<std::size_t>(at) < rows.size()
            ? std::optional<std::size_t>(static_cast<std::size_t>(at))
            : std::nullopt;
    };
    // Refills even after a problem, which puts a check box the owner refused back to the stored
    // state.
    const auto told = [&](const std::string& problem, int select) {
        if (!problem.empty()) {
            Warn(&dialog, dialog.windowTitle(), problem);
        }
        fill(select);
    };
    QObject::connect(list, &QTreeWidget::itemChanged, &dialog, [&](QTreeWidgetItem* item, int column) {
        const int at = list->indexOfTopLevelItem(item);
        if (filling || column != 0 || at < 0) {
            return;
        }
        const std::string problem =
            owner.SetOn(static_cast<std::size_t>(at), item->checkState(0) == Qt::Checked);
        // The list again after the box: a change of the tree inside its own
        // signal would pull the item away under it.
        QMetaObject::invokeMethod(&dialog, [&, problem, at] { told(problem, at); }, Qt::QueuedConnection);
    });

    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(Q(texts.add), &dialog);
    auto* change = new QPushButton(Q(texts.change), &dialog);
    auto* remove = new QPushButton(Q(texts.remove), &dialog);
    auto* play = new QPushButton(Q(texts.play), &dialog);
    buttons->addWidget(add);
    buttons->addWidget(change);
    buttons->addWidget(remove);
    buttons->addWidget(play);
    buttons->addStretch();
    layout->addLayout(buttons);

    // Rows that are not editable are passed over before FieldsOf is asked. The list is refilled
    // after Cancel as well.
    const auto changeCurrent = [&] {
        const std::optional<std::size_t> at = current();
        if (at && rows[*at].editable) {
            EditAlarm(&dialog, texts, owner, at, owner.FieldsOf(*at));
            fill(static_cast<int>(*at));
        }
    };
    QObject::connect(add, &QPushButton::clicked, &dialog, [&] {
        // On success the last row is selected; after Cancel the selection stays where it was.
        if (EditAlarm(&dialog, texts, owner, std::nullopt, AlarmFields{})) {
            fill(static_cast<int>(owner.Rows().size()) - 1);
        } else {
            fill(list->indexOfTopLevelItem(list->currentItem()));
        }
    });
    QObject::connect(change, &QPushButton::clicked, &dialog, changeCurrent);
    QObject::connect(list, &QTreeWidget::itemDoubleClicked, &dialog, changeCurrent);
    QObject::connect(remove, &QPushButton::clicked, &dialog, [&] {
        if (const std::optional<std::size_t> at = current()) {
            // There is no check for editable here: the owner's answer decides, and a refusal is
            // shown.
            told(owner.Remove(*at), static_cast<int>(*at));
        }
    });
    QObject::connect(play, &QPushButton::clicked, &dialog, [&] {
        if (const std::optional<std::size_t> at = current(); at && rows[*at].editable) {
            owner.Play(owner.FieldsOf(*at).sound);
        }
    });

    auto* bottom = new QHBoxLayout;
    auto* snooze = new QSpinBox(&dialog);
    snooze->setObjectName(QStringLiteral("snooze"));
    snooze->setRange(1, 60);
    // Set before the signal is connected, so showing the stored value does not report it back as a
    // change. Later changes reach the owner immediately, without any OK; typing 15 can report 1
    // first.
    snooze->setValue(owner.SnoozeMinutes());
    QObject::connect(snooze, &QSpinBox::valueChanged, &dialog,
                     [&owner](int minutes) { owner.SetSnoozeMinutes(minutes); });
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    close->button(QDialogButtonBox::Close)->setText(Q(texts.close));
    QObject::connect(close, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    bottom->addWidget(new QLabel(Q(texts.snooze), &dialog));
    bottom->addWidget(snooze);
    bottom->addStretch();
    bottom->addWidget(close);
    layout->addLayout(bottom);

    fill(0);
    // At least 90 average characters wide; the height of 0 leaves the hint's own height in force.
    dialog.resize(dialog.sizeHint().expandedTo(QSize(list->fontMetrics().averageCharWidth() * 90, 0)));
    dialog.exec();
}

}  // namespace platform
