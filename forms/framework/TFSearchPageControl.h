#pragma once
// The search helper of selection frames: a page control (PCSearch) whose active page adds its
// condition to a statement. The page "TSID" searches an integer range of its field ("=" one
// value, ">=" and "<=" two), "TSNome" and "TS3" a text pattern with "%" wildcards (upper case).
// A page shows its tab only while it has a caption; derived frames set captions and fields
// with SetPage, and an empty caption hides the page.
#include <QWidget>

class QLabel;
class QLineEdit;
class QTabWidget;
class TXSQL;

// How one page searches: kind 0 an integer range, 1 a text pattern.
struct TTabConfig {
    QString caption;
    QString field;
    int kind = 1;
    QLineEdit* firstEdit = nullptr;
    QLineEdit* secondEdit = nullptr;
};

class TFSearchPageControl : public QWidget {
    Q_OBJECT
public:
    explicit TFSearchPageControl(QWidget* parent = nullptr);

    // The page of that name (without regard to case); raises "Erro ao recuperar TabSheet "
    // followed by the name in double quotes for an unknown one.
    const TTabConfig& TabConfig(const QString& pageName) const;
    void SetPage(const QString& pageName, const QString& caption, const QString& field);
    // Adds the active page's condition to sql's where part with its parameters ("searchnome";
    // "searchid1", "searchid2"). False, after an error box with the edit focused, when the
    // page's input is missing or wrong.
    bool Apply(TXSQL& sql);

    QTabWidget* PCSearch = nullptr;
    QWidget* TSID = nullptr;
    QWidget* TSNome = nullptr;
    QWidget* TS3 = nullptr;
    QLineEdit* ESearchId1 = nullptr;
    QLineEdit* ESearchId2 = nullptr;
    QLabel* LSearchId1 = nullptr;
    QLabel* LSearchId2 = nullptr;
    QLineEdit* ESearchNome = nullptr;
    QLineEdit* ESearchTS3 = nullptr;

private:
    struct Page {
        QWidget* sheet;
        TTabConfig config;
    };
    Page& page(const QString& pageName);
    const Page& page(const QString& pageName) const;
    void showTab(const Page& p);
    bool applyRange(TXSQL& sql, const TTabConfig& config);
    bool applyText(TXSQL& sql, const TTabConfig& config);
    bool refuse(QLineEdit* edit, const QString& message);

    std::vector<Page> pages_;
};
