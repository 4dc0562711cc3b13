pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// The Integrations page: the translation engine's chips, the language model's endpoint, model and
// key, and the code host's token. Each field saves on its own; the keys go to the keyring.
Column {
    id: root
    spacing: 6

    IntegrationSettings {
        id: page
    }
    // A keyring prompt we raised sits over the panel; the panel stays for its answer.
    PanelHold { item: root; held: page.holdsPanel }
    readonly property IntegrationSettings model: page

    component Section: HalynText {
        leftPadding: 2
        pixelSize: 9
        font.weight: Font.DemiBold
        font.letterSpacing: 0.4
        color: DS.textTertiary
    }
    component Note: HalynText {
        width: root.width
        leftPadding: 2
        rightPadding: 2
        pixelSize: 9
        wrapMode: Text.WordWrap
        color: DS.textTertiary
    }

    Section { text: qsTr("TRANSLATION ENGINE") }
    Row {
        spacing: 6
        Repeater {
            model: page.engines
            EngineChip {
                required property var modelData
                objectName: "engineChip" + modelData.engine
                title: modelData.title
                selected: page.selectedEngine === modelData.engine
                onClicked: page.choose(modelData.engine)
            }
        }
    }
    Note {
        objectName: "engineHint"
        visible: page.showsHint
        text: qsTr("Add an API key (or a local Ollama URL) below to use a custom model.")
        font.weight: Font.Medium
        color: DS.warningOrange
    }
    Note {
        objectName: "engineNote"
        bottomPadding: 2
        text: page.engineNote
    }
    Section { text: qsTr("LANGUAGE MODEL · powers Quick AI + custom translation") }
    CredentialField { objectName: "baseURLField"; width: root.width; field: page.baseURL }
    Repeater {
        model: page.plainHttpNote.length > 0 ? 1 : 0
        Row {
            objectName: "plainHttpNote"
            width: root.width
            spacing: 6
            Note {
                width: parent.width - (allow.visible ? allow.width + parent.spacing : 0)
                anchors.verticalCenter: parent.verticalCenter
                text: page.plainHttpNote
                color: page.showsAllowPlainHttp ? DS.warningOrange : DS.textTertiary
            }
            MiniPill {
                id: allow
                objectName: "allowPlainHttp"
                anchors.verticalCenter: parent.verticalCenter
                visible: page.showsAllowPlainHttp
                title: qsTr("Allow")
                tint: DS.warningOrange
                onClicked: page.allowPlainHttp()
            }
        }
    }
    CredentialField { objectName: "modelField"; width: root.width; field: page.model }
    CredentialField { objectName: "apiKeyField"; width: root.width; field: page.apiKey }
    Row {
        width: root.width
        spacing: 6
        Note {
            objectName: "keyringNote"
            width: parent.width - (unlock.visible ? unlock.width + parent.spacing : 0)
            anchors.verticalCenter: parent.verticalCenter
            text: page.keyringNote
            color: page.keyringNoteWarns ? DS.warningOrange : DS.textTertiary
        }
        MiniPill {
            id: unlock
            objectName: "unlockButton"
            anchors.verticalCenter: parent.verticalCenter
            visible: page.showsUnlock
            title: qsTr("Unlock")
            icon: Lucide.key
            tint: DS.warningOrange
            onClicked: page.unlock()
        }
    }
    Section { topPadding: 4; text: qsTr("CODE HOSTING · used by Code Hosting") }
    CredentialField { objectName: "gitHubTokenField"; width: root.width; field: page.gitHubToken }
    Note {
        objectName: "gitHubTokenFailure"
        visible: text.length > 0
        text: page.gitHubToken ? page.gitHubToken.failure : ""
        color: DS.warningOrange
    }
}
