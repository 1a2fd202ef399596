/*
 * Declares five views that keep their value in private fields behind getters and setters, while
 * colours, ranges and styles are public fields read directly. Touches reach Switch through
 * touchesEnded, and Slider, PageControl and SegmentedControl through the tracking overrides;
 * ProgressView derives from View and overrides no touch method. The constructors are protected
 * with View as a friend, so View's own code can build them and ordinary callers can't.
 */
#pragma once

// The platform's small standard controls: switch, slider, progress bar, page dots and
// segmented control. Each draws itself and sends value-changed when the user changes
// its value.

#include "platform/view/controls/Control.h"
#include "platform/view/controls/ImageView.h"

#include <map>
#include <string>
#include <vector>

namespace lumigra::platform {

class Switch : public Control {
public:
    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false);
    ViewColor onTintColor = ViewColor::rgb(52, 199, 89);
    Size intrinsicContentSize() const override { return {51, 31}; }
    void draw(QPainter& painter, const Rect& rect) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;

protected:
    Switch() { setDrawsContent(true); }

private:
    bool on_ = false;
    friend class View;
};

class Slider : public Control {
public:
    double value() const { return value_; }
    void setValue(double value, bool animated = false);
    // The range and the continuous flag are plain fields: assigning them runs no code, so value_
    // stays as it was until something sets it again.
    double minimumValue = 0;
    double maximumValue = 1;
    bool continuous = true;
    void setThumbImage(const ViewImage& image, unsigned state);
    ViewImage thumbImageForState(unsigned state) const;
    // Looks the image up by the control's present state on each call, so the result can change as
    // the state does.
    ViewImage currentThumbImage() const { return thumbImageForState(state()); }
    Size intrinsicContentSize() const override { return {NoIntrinsicMetric, 34}; }
    void draw(QPainter& painter, const Rect& rect) override;
    bool beginTracking(const Touch& touch, const Event& event) override;
    bool continueTracking(const Touch& touch, const Event& event) override;
    void endTracking(const Touch* touch, const Event* event) override;

protected:
    Slider() { setDrawsContent(true); }

private:
    void track(const Touch& touch);
    double value_ = 0;
    std::map<unsigned, ViewImage> thumbs_;
    friend class View;
};

enum class ProgressViewStyle { Default, Bar };

class ProgressView : public View {
public:
    double progress() const { return progress_; }
    void setProgress(double progress, bool animated = false);
    ProgressViewStyle style = ProgressViewStyle::Default;
    ViewColor progressTintColor = ViewColor::rgb(0, 122, 255);
    ViewColor trackTintColor = ViewColor::gray(0.85);
    // The width is left open, so the layout has to supply one. Assigning style changes the height
    // reported here, but the assignment itself tells no one.
    Size intrinsicContentSize() const override { return {NoIntrinsicMetric, style == ProgressViewStyle::Bar ? 2.5 : 4}; }
    void draw(QPainter& painter, const Rect& rect) override;

protected:
    ProgressView() { setDrawsContent(true); }

private:
    double progress_ = 0;
    friend class View;
};

class PageControl : public Control {
public:
    int numberOfPages() const { return pages_; }
    void setNumberOfPages(int pages);
    int currentPage() const { return current_; }
    void setCurrentPage(int page);
    bool hidesForSinglePage = false;
    ViewColor pageIndicatorTintColor = ViewColor::gray(0.75);
    ViewColor currentPageIndicatorTintColor = ViewColor::gray(0.2);
    // Allows 16 points a page plus 16 more: 5 pages give 5 * 16 + 16 = 96 wide, and no pages still
    // give 16. hidesForSinglePage doesn't enter into it.
    Size intrinsicContentSize() const override { return {pages_ * 16.0 + 16, 26}; }
    void draw(QPainter& painter, const Rect& rect) override;
    void endTracking(const Touch* touch, const Event* event) override;

protected:
    PageControl() { setDrawsContent(true); }

private:
    int pages_ = 0, current_ = 0;
    friend class View;
};

class SegmentedControl : public Control {
public:
    static constexpr int noSegment = -1;
    void setSegments(std::vector<std::string> titles);
    size_t numberOfSegments() const { return titles_.size(); }
    // An index past the end gives an empty string. That covers noSegment too, since -1 turned into
    // size_t becomes the largest value and fails the bound check.
    std::string titleForSegment(size_t index) const { return index < titles_.size() ? titles_[index] : std::string(); }
    int selectedSegmentIndex() const { return selected_; }
    void setSelectedSegmentIndex(int index);
    Size intrinsicContentSize() const override;
    void draw(QPainter& painter, const Rect& rect) override;
    void endTracking(const Touch* touch, const Event* event) override;

protected:
    SegmentedControl() { setDrawsContent(true); }

private:
    std::vector<std::string> titles_;
    // An index into titles_, or noSegment; a new control starts with nothing selected.
    int selected_ = noSegment;
    friend class View;
};

}  // namespace lumigra::platform
