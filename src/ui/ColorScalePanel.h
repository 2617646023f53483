#pragma once

#include <QFrame>
#include <QPoint>
#include <array>
#include <functional>

class QLabel;
class QPushButton;

namespace glidara {

class ScaleEditor;

// `slider`: the colour-scale panel over the map. It draws the editor's view state (the bar,
// the pointer markers, value, gradient and description labels, the palette, the scheme
// buttons) and hands every press, drag and click to the editor; it holds no rules. `changed`
// runs after each of them so the window can draw what changed.
class ColorScalePanel : public QFrame {
    Q_OBJECT
  public:
    ColorScalePanel(ScaleEditor& editor, std::function<void()> changed, QWidget* parent = nullptr);

    // Redraws everything from the editor's view state.
    void render();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void createTitle();
    void createValueLabels();
    void createPointerButtons();
    void createPalette();
    void createSchemeButtons();
    QPushButton* flatButton(const QString& name);
    QPushButton* button(const QString& name, const QString& caption, int left, int row);
    void after();

    ScaleEditor& editor_;
    std::function<void()> changed_;
    QLabel* caption_ = nullptr;
    QLabel* unit_ = nullptr;
    std::array<QLabel*, 2> dataLabels_{};
    QLabel* minLabel_ = nullptr;
    QLabel* maxLabel_ = nullptr;
    std::array<QPushButton*, 3> values_{};
    std::array<QPushButton*, 3> descriptions_{};
    std::array<QPushButton*, 2> gradients_{};
    QFrame* palette_ = nullptr;
    QPushButton* revertToUnsaved_ = nullptr;
    QPushButton* revertToDefault_ = nullptr;
    QPushButton* revertToSavedUser_ = nullptr;
    enum class Drag { None, Pointer, Panel };
    Drag drag_ = Drag::None;
    QPoint pressAt_;
    QPoint panelAt_;
};

}  // namespace glidara
