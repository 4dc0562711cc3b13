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
        store: IntegrationsStore
    }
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
    CredentialField { objectName: "modelField"; width: root.width; field: page.model }
    CredentialField { objectName: "apiKeyField"; width: root.width; field: page.apiKey }
    Note {
        objectName: "keyringNote"
        text: page.secretsAvailable
              ? qsTr("Stored in your keyring. Requests go straight from your computer to your endpoint — Halyn ships no model.")
              : qsTr("No keyring service found — install one (e.g. GNOME Keyring) to store keys.")
        color: page.secretsAvailable ? DS.textTertiary : DS.warningOrange
    }
    Section { topPadding: 4; text: qsTr("CODE HOSTING · used by Code Hosting") }
    CredentialField { objectName: "gitHubTokenField"; width: root.width; field: page.gitHubToken }
}
